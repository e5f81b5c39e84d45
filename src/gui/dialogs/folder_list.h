// The folder list of the Options dialog: shows the folders leading to the
// current path and the folders inside it; the current path is the one folder
// it exposes. Activating an entry (double click or Enter) makes it current.
#pragma once

#include <QListWidget>

namespace tarvo {

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Makes `path` current. False, changing nothing, when it is not a folder
    // that can be read.
    bool setPath(const QString &path);

signals:
    void pathChanged(const QString &path);

private:
    void fill();
    QString m_path;
};

} // namespace tarvo
