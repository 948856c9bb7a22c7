#include "programpages.h"

#include "appstate.h"
#include "clock.h"
#include "frmbarcode.h"
#include "frmcollect.h"
#include "frmdownload.h"
#include "frmjob.h"
#include "frmparameter.h"
#include "frmrecords.h"
#include "frmtransmit.h"
#include "programstore.h"
#include "runcollector.h"
#include "seams.h"

PageFactory programPages()
{
    PageFactory pages;
    // One worker on the records database for every page that records or reads, kept by them.
    auto store = std::make_shared<ProgramStore>();
    pages.add<frmBarcode>(MenuItem::Barcode);
    pages.add<frmParameter>(MenuItem::GeneralParameter);
    pages.add<frmJob>(MenuItem::JobMode);
    pages.add<frmTransmit>(MenuItem::Transmit);
    pages.add(MenuItem::UploadData, [store](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
        // Every upload into the records database the per-user store names; the page sees only the recorder.
        return new frmDownLoad(state, seams, store->recorder(seams.store), parent);
    });
    pages.add(MenuItem::Collection, [store](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
        // Each port on the system's serial layer and clock; the text as the upload page makes it
        // when the run starts; the archive in the per-user data folder, as orvixctl watch keeps it.
        auto options = [&state, &seams] {
            return UploadTextOptions{state.realTimeClock, state.machineId, seams.clock.now().date().year()};
        };
        auto collector = std::make_unique<RunCollector>(options);
        collector->setRecorder(store->recorder(seams.store));
        return new frmCollect(state, seams, std::move(collector), store->worker(seams.store), parent);
    });
    pages.add(MenuItem::Records, [store](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
        return new frmRecords(state, seams, store->worker(seams.store), parent);
    });
    return pages;
}
