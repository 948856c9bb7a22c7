#include "programpages.h"

#include "frmbarcode.h"
#include "frmcollect.h"
#include "frmdownload.h"
#include "frmjob.h"
#include "frmparameter.h"
#include "frmrecords.h"
#include "frmtransmit.h"

PageFactory programPages()
{
    PageFactory pages;
    pages.add<frmBarcode>(MenuItem::Barcode);
    pages.add<frmParameter>(MenuItem::GeneralParameter);
    pages.add<frmJob>(MenuItem::JobMode);
    pages.add<frmTransmit>(MenuItem::Transmit);
    pages.add<frmDownLoad>(MenuItem::UploadData);
    pages.add(MenuItem::Collection, [](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
        // Until a collector is handed in, the page shows its ports but cannot start.
        return new frmCollect(state, seams, nullptr, parent);
    });
    pages.add<frmRecords>(MenuItem::Records);
    return pages;
}
