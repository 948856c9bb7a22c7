#include "programpages.h"

#include "frmbarcode.h"
#include "frmdownload.h"
#include "frmjob.h"
#include "frmparameter.h"
#include "frmtransmit.h"

PageFactory programPages()
{
    PageFactory pages;
    pages.add<frmBarcode>(MenuItem::Barcode);
    pages.add<frmParameter>(MenuItem::GeneralParameter);
    pages.add<frmJob>(MenuItem::JobMode);
    pages.add<frmTransmit>(MenuItem::Transmit);
    pages.add<frmDownLoad>(MenuItem::UploadData);
    return pages;
}
