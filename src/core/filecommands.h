// The File commands Default, Open, Save and Exit, and the question asked when the main window closes.
#pragma once

#include <QString>

struct AppState;
struct Seams;
struct FileDialogRequest;

inline const QString kDefaultQuestion =
    QStringLiteral("Current Data will be changed to factory default value. Are you sure ? ");
inline const QString kFactoryDefaultRestored = QStringLiteral("All Data has been changed to factory default value ! ");
inline const QString kDefaultRestored = QStringLiteral("All Data has been changed to default value ! ");
inline const QString kCannotChangeToDefault = QStringLiteral("Can't change to default value.");
inline const QString kNewTitle = QStringLiteral("New");
inline const QString kOpenTitle = QStringLiteral("Open");
inline const QString kSaveTitle = QStringLiteral("Save");
inline const QString kDone = QStringLiteral("O.K.");
inline const QString kCannotOpenFile = QStringLiteral("Can't open file ! ");
inline const QString kFileNotOpened = QStringLiteral("File not opened ! ");
inline const QString kDataNotSaved = QStringLiteral("Data not saved ! ");
inline const QString kSaveQuestion = QStringLiteral("Do you want to save your setting ? (Y/N) ");
inline const QString kFileCommandsFilter = QStringLiteral("All Files (*.*)|*.*|Orvix Scanner Data Files (*.msr)|*.msr");
inline const QString kClosingFilter = QStringLiteral("All Files (*.*)|*.*|Orvix Data Files (*.msr)|*.msr");

QString overwriteQuestion(const QString &path);

// What the main window does once a command has run.
enum class AfterCommand {
    KeepRunning,
    EndProgram,
    // The factory values replaced a clean image: the barcode page goes back to its first tab.
    FirstBarcodeTab,
};

class FileCommands
{
public:
    // programFolder holds Default.mag.
    FileCommands(AppState &state, const Seams &seams, const QString &programFolder);

    AfterCommand runDefault();
    AfterCommand runOpen();
    AfterCommand runSave();
    // Ends the program without the closing question.
    AfterCommand runExit();
    // Every close request of the main window; false keeps it open.
    bool mayClose();

private:
    enum class SaveAnswer {
        Save,
        Discard,
        Stay
    };

    FileDialogRequest saveRequest(const QString &filter) const;
    // Default.mag into the image, or "Can't change to default value." when it cannot be read.
    bool reloadFactoryDefaults();
    // "Do you want to save your setting ? (Y/N) "
    SaveAnswer askToSave();
    // Asks before replacing an existing file, then saves the image there.
    bool writeSettingsFile(const QString &path);
    // Writes the file and tells the user "O.K." or "Data not saved ! ".
    bool saveAndReport(const QString &path);

    AppState &m_state;
    const Seams &m_seams;
    QString m_programFolder;
};
