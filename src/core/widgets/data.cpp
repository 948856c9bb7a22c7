#include "data.h"

#include "filecommands.h"
#include "filedialogs.h"
#include "messageboxes.h"
#include "printing.h"
#include "safewrite.h"
#include "seams.h"
#include "windowlayout.h"

#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral(" Data");
constexpr int kWidthTwips = 4680;
constexpr int kHeightTwips = 3195;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// The print dialog's flags that print only the selection: "selection" alone, or with "print to file".
constexpr int kSelectionFlags[] = {PrintChoice::kSelection, PrintChoice::kSelection | PrintChoice::kPrintToFile};

// The print dialog ticks "collate" by default; for one copy it means nothing and is not counted.
bool printsSelectionOnly(const PrintChoice &choice)
{
    const int flags = choice.copies == 1 ? choice.flags & ~PrintChoice::kCollate : choice.flags;
    return std::find(std::begin(kSelectionFlags), std::end(kSelectionFlags), flags) != std::end(kSelectionFlags);
}

// The text area's own line breaks, as the program writes them.
QString withLineEnds(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1String(kLineEnd));
    text.replace(QChar::LineSeparator, QLatin1String(kLineEnd));
    return text;
}

} // namespace

Data::Data(const Seams &seams, QWidget *parent)
    : QDialog(parent)
    , m_seams(seams)
{
    setObjectName(QStringLiteral("Data"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    m_richTextBox1 = new QPlainTextEdit(this);
    m_richTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    // One record a line, in columns.
    m_richTextBox1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_richTextBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_richTextBox1);
    buildMenus();

    resize(windowlayout::pixels(kWidthTwips), windowlayout::pixels(kHeightTwips));
}

void Data::buildMenus()
{
    auto *bar = new QMenuBar(this);
    m_mnuFile = bar->addMenu(QStringLiteral("&File"));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuSaveAs = m_mnuFile->addAction(QStringLiteral("Save &As "), this, &Data::saveAs);
    m_mnuSaveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    m_mnuLine = m_mnuFile->addSeparator();
    m_mnuLine->setObjectName(QStringLiteral("mnuLine"));
    m_mnuExit = m_mnuFile->addAction(QStringLiteral("E&xit "), this, &Data::close);
    m_mnuExit->setObjectName(QStringLiteral("mnuExit"));

    m_mmPrint = bar->addMenu(QStringLiteral("&Print"));
    m_mmPrint->setObjectName(QStringLiteral("mmPrint"));
    m_mmuPrint = m_mmPrint->addAction(QStringLiteral("&Print"), this, &Data::print);
    m_mmuPrint->setObjectName(QStringLiteral("mmuPrint"));
    m_mmuPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    layout()->setMenuBar(bar);
}

void Data::setText(const QByteArray &text)
{
    m_text = text;
    m_richTextBox1->setPlainText(QString::fromLatin1(text));
    m_richTextBox1->document()->setModified(false);
}

QByteArray Data::text() const
{
    // The text area turns every line break into one of its own, so the bytes given are kept
    // for as long as they stand unchanged.
    if (!m_richTextBox1->document()->isModified())
        return m_text;
    return withLineEnds(m_richTextBox1->document()->toRawText()).toLatin1();
}

void Data::saveAs()
{
    // Cancel ends the command without a word; a failed write does not.
    const std::optional<QString> path = m_seams.files.saveFile({kTextFilesFilter, kTextFilesEntry, QString()});
    if (!path || path->isEmpty())
        return;
    if (!safeWrite(*path, text() + kLineEnd))
        m_seams.boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
}

void Data::print()
{
    const QTextCursor cursor = m_richTextBox1->textCursor();
    const std::optional<PrintChoice> choice = m_seams.printing.choose(cursor.hasSelection());
    if (!choice)
        return;
    const QString printed =
        printsSelectionOnly(*choice) ? withLineEnds(cursor.selectedText()) : QString::fromLatin1(text());
    // A printer error ends the command as silently as Cancel.
    m_seams.printing.print(QStringList(choice->copies, printed));
}
