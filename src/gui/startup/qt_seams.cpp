/*
 * Implements the platform seams on Qt. installRealSeams puts a Qt object into each seam it names,
 * so it needs a QApplication that already exists. The dialogs open modally over the active window
 * and report back through their return value and out-parameters. Sound goes through a separate
 * module, which is looked up the first time a sound file that exists is played.
 */
#include "gui/startup/qt_seams.h"

#include "gui/widgets/color_convert.h"
#include "gui/dialogs/help_viewer.h"
#include "gui/modules/module_loader.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace tarvo {

void installRealSeams()
{
    Seams &s = seams();
    s.messages = std::make_shared<QtMessageSink>();
    s.textColorDialog = std::make_shared<QtColorDialog>();
    s.backgroundColorDialog = std::make_shared<QtColorDialog>();
    s.files = std::make_shared<QtFileDialog>();
    s.clipboard = std::make_shared<QtClipboard>();
    s.processes = std::make_shared<QtProcess>();
    s.help = std::make_shared<QtHelp>();
    s.sound = std::make_shared<QtSound>();
}

MsgAnswer QtMessageSink::show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? appTitle() : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    // Escape and the box's close button answer Cancel.
    case MsgButtons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    // Both question layouts make Yes the default, so Enter answers Yes; an Ok box keeps Qt's own
    // default.
    if (buttons != MsgButtons::Ok)
        box.setDefaultButton(QMessageBox::Yes);
    // A box sizes itself by its text; the title bar would cut a longer title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // exec() blocks until the box closes and returns the standard button that closed it.
    const int result = box.exec();
    switch (buttons) {
    // An Ok box answers Ok whatever closed it, and a Yes/No box turns anything but Yes into No.
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return result == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    case MsgButtons::YesNoCancel: break;
    }
    // Yes/No/Cancel: a result that is neither Yes nor No, such as Escape or the close button,
    // becomes Cancel.
    return result == QMessageBox::Yes ? MsgAnswer::Yes : result == QMessageBox::No ? MsgAnswer::No : MsgAnswer::Cancel;
}

int QtMessageSink::titleRoom(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // The width comes from the bold title font, and the bar's fixed part grows with the font's
    // height.
    font.setBold(true); // most title bars draw it bold
    // The close button and the margins at both ends, and the window's icon.
    const int bar = 3 * QFontMetrics(font).height() + 48;
    // Example: with a font 16 px high and a title 200 px wide, the room is 200 + 3*16 + 48 = 296
    // px.
    return QFontMetrics(font).horizontalAdvance(title) + bar;
}

bool QtColorDialog::choose(quint32 current, quint32 &chosen)
{
    // An invalid colour means the dialog was cancelled; chosen then keeps its old value.
    const QColor c = QColorDialog::getColor(colorFromRgb(current), QApplication::activeWindow());
    if (!c.isValid())
        return false; // cancelled
    chosen = rgbFromColor(c);
    return true;
}

bool QtFileDialog::run(Mode mode, const QString &filter, const QString &defaultSuffix, QString &fileName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (mode == Mode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile); // the file must exist
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // A name that is given preselects that file, so a save starts from the current name.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A dialog accepted without a selected file counts as cancelled, and fileName is left as it
    // was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return true;
}

bool QtFileDialog::pickProgram(QString &fileName)
{
    // The dialog opens in the current program's folder, or in its own default folder when no
    // program is set.
    const QString dir = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
    // Programs here carry no ".exe", so the dialog offers every file.
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                                        QStringLiteral("Please Select A Browser"), dir);
    // An empty result means the user cancelled; the old name stays.
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

void QtClipboard::setText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

bool QtProcess::startDetached(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The program runs detached, so the local QProcess can go out of scope; only whether it
    // started is reported.
    const bool started = process.startDetached();
    if (!started && error)
        *error = process.errorString();
    return started;
}

void QtHelp::showTopic(const QString &helpFile, int topic)
{
    HelpViewer::instance()->showTopic(helpFile, topic);
}

void QtSound::playAsync(const QString &wavFile)
{
    if (!QFileInfo::exists(wavFile))
        return; // silence
    // The sound player (Qt Multimedia) is a module of its own, loaded when
    // the first sound plays; without it the program is silent.
    using Play = void (*)(const QString &);
    // The lookup runs once, on the first sound that exists. A failed load stays null for the rest
    // of the run, so the module is never tried again.
    static const auto play = reinterpret_cast<Play>(moduleEntry(kSoundModule, kSoundEntry));
    if (play)
        play(wavFile); // asynchronous; no audio device plays nothing
}

} // namespace tarvo
