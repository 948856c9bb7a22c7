#include "programpages.h"

#include "frmtransmit.h"

PageFactory programPages()
{
    PageFactory pages;
    pages.add<frmTransmit>(MenuItem::Transmit);
    return pages;
}
