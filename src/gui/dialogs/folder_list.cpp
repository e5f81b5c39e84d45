/*
 * Keeps one current folder and lists the chain of folders from the root down to it, then the
 * folders inside it, each item holding its full path under a private role. setPath checks and
 * normalises a path, refills the list and emits pathChanged only when the path really changes.
 * Activating an item passes that item's stored path back into setPath.
 */
#include "gui/dialogs/folder_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace tarvo {

namespace {
// Items keep their full path in this role, because the shown text is indented and cannot be used
// as a path.
constexpr int kPathRole = Qt::UserRole + 1;
}

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        setPath(item->data(kPathRole).toString());
    });
}

bool FolderList::setPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return false;
    QDir dir(info.absoluteFilePath());
    if (!dir.isReadable())
        return false;
    const QString clean = QDir::cleanPath(dir.absolutePath());
    // A path that cleans to the current one, such as a trailing slash or "x/../x", counts as
    // success without refilling or emitting pathChanged.
    if (clean == m_path)
        return true;
    m_path = clean;
    fill();
    emit pathChanged(m_path);
    return true;
}

void FolderList::fill()
{
    clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);

    // The chain from the root down to the current folder, each one level deeper.
    QStringList chain;
    QDir dir(m_path);
    chain.prepend(m_path);
    // cdUp climbs one level at a time until it fails at the root, so for /home/u the chain is /,
    // /home, /home/u.
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());
    int depth = 0;
    for (const QString &folder : chain) {
        // A root has an empty file name, so it is shown by its whole path.
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, folder);
        // The indent shows the depth; a screen reader says the name alone.
        item->setData(Qt::AccessibleTextRole, name);
        if (folder == m_path)
            setCurrentItem(item);
        ++depth;
    }
    // depth has run one past the current folder, so its subfolders are indented one level deeper,
    // sorted by name with case ignored.
    const QStringList children =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + child, this);
        item->setData(kPathRole, QDir(m_path).filePath(child));
        item->setData(Qt::AccessibleTextRole, child);
    }
}

} // namespace tarvo
