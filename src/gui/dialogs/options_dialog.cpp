/*
 * Builds the Options dialog at fixed positions: a drive selector and folder list for the default
 * HTML folder, On/Off buttons for the start-up animation, and a browser path box with a picker
 * button. The selector lists the volume roots passed in or, if none are passed, the mounted ones.
 * volumeOf maps a path to the longest listed root that holds it, and both the first selection and
 * the drive-change handling rely on it. Picking a browser hands it to the store at once. OK checks
 * both names against the settings file's value limit, calls the store's setters and writes all
 * three options through setIniValue before hiding.
 */
#include "gui/dialogs/options_dialog.h"

#include "gui/widgets/window_geometry.h"
#include "gui/widgets/frame_box.h"
#include "gui/dialogs/folder_list.h"
#include "format/app_settings.h"
#include "format/profile_file.h"
#include "format/settings_keys.h"
#include "core/seams.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QToolButton>
#include <algorithm>

namespace tarvo {

namespace {


// The explanation at the top needs more room than its design height with
// today's fonts: everything below it moves down by this many pixels.
constexpr int kExplanationExtra = 36;

// Only widgets whose parent is the dialog go through this; children of a frame are placed relative
// to their frame, so they move down with it.
QRect below(const QRect &r) { return r.translated(0, kExplanationExtra); }

// A root reported by more than one volume is listed once. The list is sorted by QString ordering,
// so the selector's order does not depend on the order in which the system reports volumes.
QStringList mountedVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

// Our own picture for the browser picker: an open folder with a small arrow.
QIcon pickerIcon()
{
    QPixmap pm(20, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
    p.setBrush(QColor(0xF0, 0xC8, 0x40));
    // The darker back with its tab is drawn first; the lighter front flap is drawn over its lower
    // part.
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(7.5, 3.5), QPointF(9.5, 5.5),
                             QPointF(17.5, 5.5), QPointF(17.5, 14.5), QPointF(1.5, 14.5)}));
    p.setBrush(QColor(0xFF, 0xE0, 0x70));
    p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(19.5, 7.5), QPointF(17.5, 14.5),
                             QPointF(1.5, 14.5)}));
    return QIcon(pm);
}

// "/" is handled apart because "/" plus "/" gives "//", which no cleaned path starts with. Any
// other root must match whole or be followed by a separator, so "/media/usb2/x" is not on
// "/media/usb".
bool isOnVolume(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

// Shown by onDriveChanged when the folder list will not take the chosen volume.
QString OptionsDialog::unreadableDriveText()
{
    return QStringLiteral("The drive you have chosen cannot be read. Check that drive is not empty.");
}

// An explicit volume list replaces the system's mounted volumes. m_volumes is filled before the
// body runs, because the body uses it to fill the selector.
OptionsDialog::OptionsDialog(OptionsStore store, QWidget *parent, const QStringList &volumes)
    : QDialog(parent), m_store(std::move(store)),
      m_volumes(volumes.isEmpty() ? mountedVolumeRoots() : volumes)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    m_label4 = new QLabel(
        QStringLiteral("This screen allows you to customise options. Turning off the Startup "
                       "screen's animation will reduce the time it takes to load application . "
                       "Selecting a default location for  HTML files will reduce the time taken to "
                       "locate the files you are looking for. You need to select a browser in order "
                       "to preview files from within application"),
        this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setWordWrap(true);
    m_label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label grows by kExplanationExtra minus 4 pixels, so it ends 4 pixels above Frame1, which
    // is moved down by the full amount.
    m_label4->setGeometry(twips(90, 0, 5595, 1080).adjusted(0, 0, 0, kExplanationExtra - 4));

    m_frame1 = new FrameBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(below(twips(60, 1080, 5655, 3435)));

    m_frame2 = new FrameBox(m_frame1);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(twips(60, 120, 2775, 3255));
    m_label1 = new QLabel(QStringLiteral("Your Default HTML File Location"), m_frame2);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setWordWrap(true);
    m_label1->setGeometry(twips(180, 90, 2415, 500));
    // As high as its wrapped lines need in the machine's font.
    m_label1->resize(m_label1->width(), qMax(m_label1->height(), m_label1->heightForWidth(m_label1->width())));
    m_dirPath = new FolderList(m_frame2);
    m_dirPath->setObjectName(QStringLiteral("DirPath"));
    m_dirPath->setGeometry(twips(180, 630, 2415, 2280));
    // The folder list takes its accessible name from the visible caption, so both read the same.
    m_dirPath->setAccessibleName(m_label1->text());
    m_drive = new QComboBox(m_frame2);
    m_drive->setObjectName(QStringLiteral("Drive1"));
    // Below the folder list, in the room left at the bottom of the frame.
    m_drive->setGeometry(twips(165, 3000, 2430, 3255 - 3000));
    m_drive->setAccessibleName(QStringLiteral("Drive"));
    m_drive->view()->setAccessibleName(QStringLiteral("Drives"));
    // Each root is both the shown text and the item data; findData in the constructor and setDrive
    // matches volumeOf results against that data.
    for (const QString &root : std::as_const(m_volumes))
        m_drive->addItem(root, root);
    // The box is as high as its style draws it, inside the frame's edge; the
    // folder list gives up the room it needs.
    {
        const int edge = 3;
        const int height = qMax(m_drive->height(), m_drive->sizeHint().height());
        // For example, with a frame 217 pixels high and a box 24 pixels high, top is 217 - 3 - 24
        // = 190. qMin then ends the list at 186 at most and leaves a shorter list as it is.
        const int top = m_frame2->height() - edge - height;
        m_drive->setGeometry(m_drive->x(), top, m_drive->width(), height);
        const QRect list = m_dirPath->geometry();
        m_dirPath->setGeometry(list.x(), list.y(), list.width(), qMin(list.height(), top - 4 - list.y()));
    }

    m_label2 = new QLabel(QStringLiteral("Startup Screen Animation"), m_frame1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(twips(3090, 300, 2445, 300));
    m_frame4 = new FrameBox(m_frame1);
    m_frame4->setObjectName(QStringLiteral("Frame4"));
    m_frame4->setGeometry(twips(3450, 660, 1695, 1095));
    m_optOn = new QRadioButton(QStringLiteral("On"), m_frame4);
    m_optOn->setObjectName(QStringLiteral("optOn"));
    m_optOn->setGeometry(twips(240, 180, 1215, 330));
    m_optOff = new QRadioButton(QStringLiteral("Off"), m_frame4);
    m_optOff->setObjectName(QStringLiteral("optOff"));
    m_optOff->setGeometry(twips(240, 600, 1215, 330));

    m_frame3 = new FrameBox(this);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_frame3->setGeometry(below(twips(60, 4410, 5655, 975)));
    m_label6 = new QLabel(QStringLiteral("Please select your Browser"), m_frame3);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label6->setGeometry(twips(210, 120, 4845, 300));
    m_browser = new QLineEdit(m_frame3);
    m_browser->setObjectName(QStringLiteral("txtBrowserFile"));
    m_browser->setGeometry(twips(210, 480, 4845, 345));
    m_browser->setAccessibleName(m_label6->text());
    m_picture6 = new QToolButton(m_frame3);
    m_picture6->setObjectName(QStringLiteral("Picture6"));
    m_picture6->setIcon(pickerIcon());
    m_picture6->setToolTip(QStringLiteral("Please Select A Browser"));
    // The button shows only an icon, so its tooltip also serves as its accessible name.
    m_picture6->setAccessibleName(m_picture6->toolTip());
    m_picture6->setGeometry(twips(5100, 480, 330, 285));

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("butOk"));
    m_ok->setGeometry(below(twips(1500, 5550, 1140, 405)));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("butCancel"));
    m_cancel->setGeometry(below(twips(3150, 5550, 1140, 405)));

    // The design size grows by the same extra height, so the buttons that were moved down stay
    // inside the window.
    setFixedSize(twips(0, 0, 5775, 6150).size() + QSize(0, kExplanationExtra));

    // The selector starts on the volume of the working folder, showing its current folder.
    const int start = m_drive->findData(volumeOf(QDir::currentPath()));
    {
        // No change signal is sent for this first selection. If the working folder lies on no
        // listed volume, start is -1: the selector is left empty and the folder list keeps its
        // folder.
        const QSignalBlocker block(m_drive);
        m_drive->setCurrentIndex(start);
    }
    if (start >= 0)
        m_dirPath->setPath(currentFolderOf(m_volumes.at(start)));

    // This is connected only after the first selection, so building the dialog never runs
    // onDriveChanged or its unreadable-drive message. qOverload picks the int overload of the
    // signal.
    connect(m_drive, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &OptionsDialog::onDriveChanged);
    connect(m_picture6, &QToolButton::clicked, this, &OptionsDialog::onPickBrowser);
    connect(m_ok, &QPushButton::clicked, this, &OptionsDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &OptionsDialog::onCancel);

    // Centred on the screen when it is created.
    centreOnScreen(this);
}

QString OptionsDialog::folderPath() const { return m_dirPath->path(); }
bool OptionsDialog::setFolderPath(const QString &path) { return m_dirPath->setPath(path); }
// Gives an empty string while no volume is selected, because the item data is then an invalid
// QVariant.
QString OptionsDialog::driveRoot() const { return m_drive->currentData().toString(); }
void OptionsDialog::setBrowserText(const QString &text) { m_browser->setText(text); }

// The two buttons share Frame4 and are auto-exclusive, so checking one unchecks the other.
void OptionsDialog::setAnimationOn(bool on)
{
    (on ? m_optOn : m_optOff)->setChecked(true);
}

// A path on no listed volume gives an empty root, which no item holds, so the selection stays.
// Selecting the index already current sends no signal, so the folder list is not reset.
void OptionsDialog::setDrive(const QString &path)
{
    const int index = m_drive->findData(volumeOf(path));
    if (index >= 0)
        m_drive->setCurrentIndex(index); // a change of volume runs the drive-change rule
}

// The path is made absolute against the working folder and cleaned, then the longest matching root
// wins, so a nested mount beats its parent. With roots "/" and "/home", "/home/a/../b" cleans to
// "/home/b" and gives "/home".
QString OptionsDialog::volumeOf(const QString &path) const
{
    if (path.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString best;
    for (const QString &root : m_volumes) {
        if (isOnVolume(clean, root) && root.size() > best.size())
            best = root;
    }
    return best;
}

// The comparison uses volumeOf, so a working folder on a nested volume does not count for the
// outer root. With roots "/" and "/home" and the working folder /home/u, asking for "/" gives "/".
QString OptionsDialog::currentFolderOf(const QString &root) const
{
    const QString cwd = QDir::currentPath();
    return volumeOf(cwd) == root ? cwd : root;
}

void OptionsDialog::onDriveChanged(int index)
{
    // Index -1 means the selector holds no item, so there is no volume to show.
    if (index < 0)
        return;
    if (!m_dirPath->setPath(currentFolderOf(m_drive->itemData(index).toString()))) {
        // The selector stays on the volume; the folder list keeps its folder.
        seams().messages->show(unreadableDriveText(), appTitle(), MsgIcon::None, MsgButtons::Ok);
    }
}

void OptionsDialog::onPickBrowser()
{
    QString fileName; // the dialog starts with an empty file name
    // fileName is filled in place. A false result or an empty name leaves the box and the store
    // unchanged.
    if (!seams().files->pickProgram(fileName) || fileName.isEmpty())
        return;
    m_browser->setText(fileName);
    // In force for previews at once, even when the dialog is then cancelled.
    if (m_store.setBrowserFile)
        m_store.setBrowserFile(fileName);
}

void OptionsDialog::onOk()
{
    const QString folder = m_dirPath->path();
    const QString browser = m_browser->text();
    // The settings file gives back at most this many characters of a value: a
    // longer name would come back cut at the next start.
    const QString tooLong = folder.size() > ProfileFile::kMaxValueChars    ? QStringLiteral("HTML folder")
                            : browser.size() > ProfileFile::kMaxValueChars ? QStringLiteral("browser")
                                                                           : QString();
    if (!tooLong.isEmpty()) {
        seams().messages->show(QStringLiteral("The name of the %1 is longer than %2 characters and cannot be kept "
                                              "in the settings file.\r\nPlease choose one with a shorter name.")
                                   .arg(tooLong)
                                   .arg(ProfileFile::kMaxValueChars),
                               appTitle(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // The process-wide folder is set before the file writes and whatever their outcome, which is
    // why the failure message says the options still apply.
    if (m_store.setHtmlFolder)
        m_store.setHtmlFolder(folder);
    bool stored = true;
    if (m_store.setIniValue) {
        stored = m_store.setIniValue(settingsKeys::htmlFolder.section(), settingsKeys::htmlFolder.key(), folder);
        // The call comes before && stored, so a failed earlier write never short-circuits the
        // later ones; all three are attempted and any failure leaves stored false.
        stored = m_store.setIniValue(settingsKeys::browserFile.section(), settingsKeys::browserFile.key(), browser)
                 && stored;
        stored = m_store.setIniValue(settingsKeys::splashStatus.section(), settingsKeys::splashStatus.key(),
                                     m_optOn->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"))
                 && stored;
    }
    // The browser is set again here because the user may have typed in the box instead of using
    // the picker.
    if (m_store.setBrowserFile)
        m_store.setBrowserFile(browser);
    hide();
    // The dialog is already hidden when this message appears.
    if (!stored)
        seams().messages->show(QStringLiteral("The options could not be stored in the settings file %1.\r\n"
                                              "They apply until Tarvo ends.")
                                   .arg(QDir::toNativeSeparators(appSettings().iniFile)),
                               appTitle(), MsgIcon::Exclamation, MsgButtons::Ok);
}

// The controls keep their edits, so a cancelled change shows again at the next opening. A browser
// picked before Cancel has already reached the store.
void OptionsDialog::onCancel() { hide(); }

} // namespace tarvo
