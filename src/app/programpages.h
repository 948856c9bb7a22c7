// The pages of the program, by menu item: the one place that knows every page.
#pragma once

#include "pagefactory.h"

PageFactory programPages();
