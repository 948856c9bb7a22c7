// The text viewer: a block of 8-bit text to read, save as a text file or print.
#pragma once

#include <QByteArray>
#include <QDialog>

struct Seams;
class QAction;
class QMenu;
class QPlainTextEdit;

// The file dialog's filter for text files: the viewer's Save As and the upload's raw save.
inline const QString kTextFilesFilter = QStringLiteral("All Files(*.*)|*.*|Text(*.txt)|*.txt");
inline constexpr int kTextFilesEntry = 2;

// A window of its own, not a page; the caller fills it and shows it modally with exec().
class Data : public QDialog
{
    Q_OBJECT

public:
    explicit Data(const Seams &seams, QWidget *parent = nullptr);

    // Replaces what the viewer holds; each byte is one character (Latin-1).
    void setText(const QByteArray &text);
    // What the text area holds, a byte a character: the very bytes given while nobody edited them.
    QByteArray text() const;

    // File > Save As: the text and CR LF into a chosen file, replacing it without a question.
    void saveAs();
    // Print > Print: the text, or the selection, once for every copy, in one print job.
    void print();

private:
    void buildMenus();

    const Seams &m_seams;
    QPlainTextEdit *m_richTextBox1 = nullptr;
    QMenu *m_mnuFile = nullptr;
    QAction *m_mnuSaveAs = nullptr;
    QAction *m_mnuLine = nullptr;
    QAction *m_mnuExit = nullptr;
    QMenu *m_mmPrint = nullptr;
    QAction *m_mmuPrint = nullptr;
    QByteArray m_text;
};
