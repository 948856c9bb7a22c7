// The Collection page: every cradle in one window. One tile per port over the collector's events,
// the collection's choices above, and the event list below.
#pragma once

#include "collectpreferences.h"
#include "guithreadlistener.h"
#include "portstatus.h"
#include "settingpage.h"

#include <map>
#include <memory>
#include <vector>

class CollectTile;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class StoreWorker;

class frmCollect : public SettingPage
{
    Q_OBJECT

public:
    // Without a collector the page shows the ports but cannot start. The tiles' counts come from
    // worker, which the page keeps; without one they are not known.
    frmCollect(AppState &state, const Seams &seams, std::unique_ptr<Collector> collector,
               std::shared_ptr<StoreWorker> worker = nullptr, QWidget *parent = nullptr);
    // Stops every port before the page goes.
    ~frmCollect() override;

    void activate() override;
    // Stops every port, as Stop does.
    void endBackgroundWork() override;
    int portsRunning() const override;

    // The events of a run, on the page's thread.
    void showCollectEvent(const CollectEvent &event);

private:
    void buildControls();
    void loadPreferences();
    void remember();
    void rebuildTiles();
    void refreshDevices();
    void addPort();
    void removePort(const QString &device);
    void chooseFolder();
    void startPressed();
    void stopPressed();
    void addEventLine(const CollectEvent &event);
    void copyEvents();
    void showRunning();
    QDate today() const;
    // Asks the records database for the counts of these ports' scanners today; each tile shows
    // its answer when it comes.
    void readCounts(const QStringList &labels);
    void showCounts(const QString &label, const DayCounts &counts);

    std::unique_ptr<Collector> m_collector;
    const std::shared_ptr<StoreWorker> m_worker;
    GuiThreadListener m_listener;
    CollectPreferences m_preferences;
    QList<CollectPortSpec> m_ports;
    std::map<QString, PortStatus> m_status;
    std::map<QString, CollectTile *> m_tiles;
    // The user pressed Stop: the run's last events are told as stopped.
    bool m_stopAsked = false;
    // The time of each line of the event list, which is in time order.
    std::vector<QDateTime> m_eventTimes;

    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QCheckBox *m_erase = nullptr;
    QLineEdit *m_outDir = nullptr;
    QPushButton *m_browse = nullptr;
    QCheckBox *m_text = nullptr;
    QCheckBox *m_csv = nullptr;
    QDoubleSpinBox *m_interval = nullptr;
    QComboBox *m_device = nullptr;
    QPushButton *m_addPort = nullptr;
    QWidget *m_tileArea = nullptr;
    QVBoxLayout *m_tileLayout = nullptr;
    QListWidget *m_events = nullptr;
    QPushButton *m_copy = nullptr;
};
