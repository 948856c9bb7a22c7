#include "programpages.h"

#include "frmtransmit.h"

PageFactory programPages()
{
    PageFactory pages;
    // Each page is wired in here with one line.
    pages.add<frmTransmit>(3, 1);
    return pages;
}
