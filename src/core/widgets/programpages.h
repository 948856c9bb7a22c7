// The pages of the program, by menu group and item.
#pragma once

#include "pagefactory.h"

PageFactory programPages();
