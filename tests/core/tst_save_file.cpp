// The one save-file helper every writer uses: the whole file or nothing.
#include "format/save_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace tarvo;

class TestSaveFile : public QObject {
    Q_OBJECT

    // Runs `step` as a user who may write the file but not its folder: the
    // superuser hands both to the unprivileged user "nobody" (65534) in a
    // child process; anyone else runs it in place with the folder made read-only.
    static bool asUserWithoutFolderRights(const QString &folder, const QString &file,
                                          const std::function<bool()> &step)
    {
        const QByteArray f = QFile::encodeName(folder), p = QFile::encodeName(file);
        if (::geteuid() != 0) {
            ::chmod(f.constData(), 0555);
            const bool ok = step();
            ::chmod(f.constData(), 0755);
            return ok;
        }
        if (::chown(p.constData(), 65534, 65534) != 0)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(step() ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The names in a folder as the system's bytes, sorted.
    static QList<QByteArray> rawNames(const QByteArray &folder)
    {
        QList<QByteArray> names;
        if (DIR *d = ::opendir(folder.constData())) {
            while (const dirent *e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.append(QByteArray(e->d_name));
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void writesExactlyTheBytes_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("new file") << QByteArray() << QByteArray("abc\r\n\x80\xff", 7);
        QTest::newRow("longer file replaced by a shorter") << QByteArray(5000, 'x') << QByteArray("short");
        QTest::newRow("empty content") << QByteArray("was here") << QByteArray();
    }
    void writesExactlyTheBytes()
    {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.bin"));
        if (!old.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QString error = QStringLiteral("untouched");
        QVERIFY(saveWholeFile(path, bytes, &error));
        QCOMPARE(contents(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.bin")});
    }

    // A target that cannot be written: false with a reason, nothing left behind.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("inside a missing folder") << QStringLiteral("missing/file.bin");
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QString error;
        QVERIFY(!saveWholeFile(dir.filePath(target), QByteArray("data"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("folder")});
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }

    // Only a regular file is replaced: the special file stays what it was.
    void specialFilesRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("character device") << QStringLiteral("device");
    }
    void specialFilesRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("n")));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        } else {
            if (::geteuid() != 0)
                QSKIP("making a device node needs the superuser");
            // The same device as the system's null device, made inside our own folder.
            QCOMPARE(::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
        QString error;
        QVERIFY(!saveWholeFile(QFile::decodeName(path), QByteArray(5888, 'x'), &error));
        QCOMPARE(error, QStringLiteral("it is not a regular file"));
        struct stat st;
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("n")});
    }

    // A file without any write permission bit is not replaced, whoever saves.
    void readOnlyFileRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ro.tvp"));
        QVERIFY(saveWholeFile(path, QByteArray("old")));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QString error;
        QVERIFY(!saveWholeFile(path, QByteArray("new"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(path), QByteArray("old"));
    }

    // The replacement keeps the old file's mode, owner and group.
    void modeAndOwnerKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.tvp"));
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(saveWholeFile(path, QByteArray("old")));
        QCOMPARE(::chmod(native.constData(), 0640), 0);
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(native.constData(), 4242, 4243), 0);
        struct stat before;
        QCOMPARE(::stat(native.constData(), &before), 0);
        QVERIFY(saveWholeFile(path, QByteArray("new")));
        QCOMPARE(contents(path), QByteArray("new"));
        struct stat after;
        QCOMPARE(::stat(native.constData(), &after), 0);
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        if (!root)
            QSKIP("mode kept; giving the file to another owner needs the superuser");
        QCOMPARE(after.st_uid, uid_t(4242));
    }

    // A symbolic link to a regular file: the file it points to is replaced, the link stays.
    void linkUpdatesItsTarget()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        const QString target = dir.filePath(QStringLiteral("real/project.tvp"));
        QVERIFY(saveWholeFile(target, QByteArray("old")));
        const QString link = dir.filePath(QStringLiteral("link.tvp"));
        QVERIFY(QFile::link(QStringLiteral("real/project.tvp"), link));
        QVERIFY(saveWholeFile(link, QByteArray("new")));
        QCOMPARE(contents(target), QByteArray("new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("project.tvp")});
    }

    // Past the file-size limit the write fails with its real reason, the
    // program goes on, and the old file is intact.
    void fileSizeLimitReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.tvp"));
        QVERIFY(saveWholeFile(path, QByteArray("old")));
        struct rlimit old;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool saved = saveWholeFile(path, QByteArray(5888, 'x'), &error);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
        QVERIFY(!saved);
        QCOMPARE(error, QStringLiteral("File too large"));
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.tvp")});
    }

    // A writable file in a folder where no temporary file can be made is
    // written in place; when that write fails, the old bytes are put back.
    void unwritableFolderWritesInPlace_data()
    {
        QTest::addColumn<bool>("limited");
        QTest::newRow("written in place") << false;
        QTest::newRow("failed write put back") << true;
    }
    void unwritableFolderWritesInPlace()
    {
        QFETCH(bool, limited);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/project.tvp");
        QVERIFY(saveWholeFile(path, QByteArray("old")));
        const QByteArray wanted(5888, 'n');
        const bool saved = asUserWithoutFolderRights(folder, path, [&] {
            struct rlimit old, small;
            ::getrlimit(RLIMIT_FSIZE, &old);
            small = old;
            small.rlim_cur = 1024;
            if (limited)
                ::setrlimit(RLIMIT_FSIZE, &small);
            QString error;
            const bool ok = saveWholeFile(path, wanted, &error);
            if (limited)
                ::setrlimit(RLIMIT_FSIZE, &old);
            return limited ? (!ok && error == QStringLiteral("File too large")) : ok;
        });
        QVERIFY(saved);
        QCOMPARE(contents(path), limited ? QByteArray("old") : wanted);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("project.tvp")});
    }

    // Any name the file system takes can be saved: the temporary name beside
    // it never makes it fail. Names made of bytes that are not UTF-8 are
    // written at exactly those bytes.
    void everyLegalNameLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<char>("letter");
        for (int length : {1, 100, 247, 248, 250, 254, 255}) {
            QTest::addRow("%d bytes of a", length) << length << 'a';
            QTest::addRow("%d bytes of 0xE9", length) << length << char(0xE9);
        }
    }
    void everyLegalNameLength()
    {
        QFETCH(int, length);
        QFETCH(char, letter);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray name(length, letter);
        QString error;
        QVERIFY2(saveWholeFileAt(folder + '/' + name, QByteArray("first"), &error), qPrintable(error));
        QVERIFY2(saveWholeFileAt(folder + '/' + name, QByteArray("second"), &error), qPrintable(error));
        QVERIFY2(saveWholeFilesAt({{folder + '/' + name, QByteArray("third")}}, &error), qPrintable(error));
        // Read and listed by the bytes themselves, as the names need not be text.
        QCOMPARE(rawNames(folder), QList<QByteArray>{name});
        char buffer[16] = {};
        const int fd = ::open((folder + '/' + name).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        ::unlink((folder + '/' + name).constData());
        QCOMPARE(QByteArray(buffer, int(n)), QByteArray("third"));
        QVERIFY(temporaryNameBeside(folder + '/' + name).mid(folder.size() + 1).size() <= 255);
        // One byte more than the file system takes is refused by its own reason.
        QVERIFY(!saveWholeFileAt(folder + '/' + QByteArray(256, letter), QByteArray("x"), &error));
        QCOMPARE(error, QStringLiteral("File name too long"));
        QVERIFY(rawNames(folder).isEmpty());
    }

    // A group of files is saved whole or not at all: when the last cannot be
    // written, the ones before keep their old bytes (or are not made), and no
    // temporary file is left.
    void groupIsWholeOrUnchanged_data()
    {
        QTest::addColumn<bool>("firstExists");
        QTest::addColumn<bool>("limited");
        QTest::newRow("both new, saved") << false << false;
        QTest::newRow("replacing, saved") << true << false;
        QTest::newRow("both new, second too large") << false << true;
        QTest::newRow("replacing, second too large") << true << true;
    }
    void groupIsWholeOrUnchanged()
    {
        QFETCH(bool, firstExists);
        QFETCH(bool, limited);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("small.js")), second = dir.filePath(QStringLiteral("big.html"));
        if (firstExists) {
            QVERIFY(saveWholeFile(first, QByteArray("old small")));
            QVERIFY(saveWholeFile(second, QByteArray("old big")));
            QVERIFY(QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        }
        struct rlimit old;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 1024;
        if (limited)
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        QByteArray failed;
        const bool saved = saveWholeFilesAt({{QFile::encodeName(first), QByteArray("new small")},
                                             {QFile::encodeName(second), QByteArray(5000, 'b')}},
                                            &error, &failed);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
        const auto all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        if (!limited) {
            QVERIFY2(saved, qPrintable(error));
            QCOMPARE(contents(first), QByteArray("new small"));
            QCOMPARE(contents(second), QByteArray(5000, 'b'));
            if (firstExists) // the mode is kept
                QCOMPARE(QFileInfo(first).permissions() & (QFile::WriteGroup | QFile::ReadOther),
                         QFileDevice::Permissions(QFile::ReadOther));
        } else {
            QVERIFY(!saved);
            QCOMPARE(error, QStringLiteral("File too large"));
            QCOMPARE(failed, QFile::encodeName(second));
            if (firstExists) {
                QCOMPARE(contents(first), QByteArray("old small"));
                QCOMPARE(contents(second), QByteArray("old big"));
            }
        }
        const QStringList expected = (firstExists || !limited)
            ? QStringList{QStringLiteral("big.html"), QStringLiteral("small.js")}
            : QStringList();
        QCOMPARE(QDir(dir.path()).entryList(all), expected);
    }

    // A link in the group's names is replaced itself: what it pointed to
    // does not change.
    void groupReplacesLinksNotTheirTargets()
    {
        QTemporaryDir dir;
        const QString outside = dir.filePath(QStringLiteral("outside.txt")), link = dir.filePath(QStringLiteral("link"));
        QVERIFY(saveWholeFile(outside, QByteArray("keep")));
        QVERIFY(QFile::link(outside, link));
        QString error;
        QVERIFY2(saveWholeFilesAt({{QFile::encodeName(link), QByteArray("new")}}, &error), qPrintable(error));
        QCOMPARE(contents(outside), QByteArray("keep"));
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(contents(link), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_save_file.moc"
