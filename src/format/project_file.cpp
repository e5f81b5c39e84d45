/*
 * Reads and writes project files as a row of fixed-size records, each a two-byte little-endian
 * byte count, then the text, then zero padding. Saving turns the settings into the 45 fixed record
 * texts plus one text for each list line, then encodes each text as Windows-1252, or as UTF-8
 * behind a byte-order-mark marker. The save is refused on the first text that no record can hold.
 * Opening checks every record the file claims before anything is applied, and applyProject then
 * copies the texts into a copy of the current settings. Record 45 gives the index of the last list
 * line.
 */
#include "format/project_file.h"

#include "core/effect_catalogue.h"
#include "core/numbers.h"
#include "core/tab_selection.h"
#include "format/cp1252.h"
#include "format/save_file.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {
// The 1-based numbers of the fixed records named here; effect field, speed and applet records take
// their numbers from the catalogue tables.
constexpr int kRecText = 1, kRecBack = 2, kRecFore = 3, kRecListSize = 4, kRecTextSize = 5,
              kRecFontName = 6, kRecStyle = 7, kRecRandomJump = 14, kRecPageAlign = 43,
              kRecLineAlign = 44, kRecLastLine = 45;


UserMessage warning(const QString &text) { return {text, appTitle(), MsgIcon::Exclamation}; }

// Uses words for 1 to 20 and digits with a suffix beyond that: 21 gives 21st, 23 gives 23rd, and
// 112 gives 112th, because 11 to 13 after any hundred take "th".
QString ordinal(int n)
{
    static const char *const words[] = {
        "first", "second", "third", "fourth", "fifth", "sixth", "seventh",
        "eighth", "ninth", "tenth", "eleventh", "twelfth", "thirteenth", "fourteenth",
        "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth"};
    if (n >= 1 && n <= 20)
        return QString::fromLatin1(words[n - 1]);
    const int mod100 = n % 100;
    const int mod10 = n % 10;
    const char *suffix = (mod100 >= 11 && mod100 <= 13) ? "th"
        : mod10 == 1                                    ? "st"
        : mod10 == 2                                    ? "nd"
        : mod10 == 3                                    ? "rd"
                                                        : "th";
    return QString::number(n) + QLatin1String(suffix);
}

// A colour is a 24-bit value from 0 to 0xFFFFFF; anything outside it, negative values included, is
// refused.
bool isColour(double v) { return v >= 0 && v <= 0xFFFFFF; }

// The marker of a record written as UTF-8: the byte-order mark, the first
// bytes of the record's text.
constexpr char kUtf8Marker[] = "\xEF\xBB\xBF";
constexpr int kUtf8MarkerSize = 3;

bool startsWithMarker(const char *text, int count)
{
    return count >= kUtf8MarkerSize && std::memcmp(text, kUtf8Marker, kUtf8MarkerSize) == 0;
}

// The text of a record's bytes: UTF-8 after the marker, else Windows-1252.
// False for a marked text that is not valid UTF-8.
bool decodeText(const char *text, int count, QString *out)
{
    // An unmarked text is always accepted, because Windows-1252 decoding gives every byte a
    // character; a count of 0 gives a null string.
    if (!startsWithMarker(text, count)) {
        if (out)
            *out = count == 0 ? QString() : cp1252::decode(text, count);
        return true;
    }
    // A byte-order mark inside the text (U+FEFF as its first character) is text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8(QByteArrayView(text + kUtf8MarkerSize, count - kUtf8MarkerSize));
    if (utf8.hasError())
        return false;
    if (out)
        *out = std::move(decoded);
    return true;
}

// The first unpaired surrogate of a text (no file can hold it), or -1.
int unpairedSurrogate(QStringView s)
{
    for (int i = 0; i < s.size(); ++i) {
        // A high surrogate followed by a low one is a pair and is skipped as a unit. Any other
        // surrogate is lone, so a low surrogate at index 0 gives 0.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return i;
    }
    return -1;
}
} // namespace

// Names record n for messages. The named fixed records come first; then any number from the first
// list record on is a list line counted from 1; then the effect speeds and fields are searched,
// then the applet fields. A catalogue label loses a trailing colon. An unknown number falls back
// to "record n".
QString recordSettingName(int n)
{
    switch (n) {
    case kRecText: return QStringLiteral("the text");
    case kRecBack: return QStringLiteral("the background colour");
    case kRecFore: return QStringLiteral("the text colour");
    case kRecListSize: return QStringLiteral("the font size of the list effects");
    case kRecTextSize: return QStringLiteral("the font size of the single-text effects");
    case kRecFontName: return QStringLiteral("the font name");
    case kRecStyle: return QStringLiteral("the style");
    case kRecRandomJump: return QStringLiteral("the Hopscotch random jump");
    case kRecPageAlign: return QStringLiteral("the alignment on the page");
    case kRecLineAlign: return QStringLiteral("the alignment to the line of text");
    case kRecLastLine: return QStringLiteral("the number of list lines");
    default: break;
    }
    if (n >= kFirstLineRecord)
        return QStringLiteral("the %1 list line").arg(ordinal(n - kFirstLineRecord + 1));
    for (const Effect &e : effects()) {
        if (e.speedRecord == n)
            return QStringLiteral("the %1 speed").arg(QLatin1String(e.caption));
        for (int f : e.fields) {
            const EffectField &ef = effectFields()[f];
            if (ef.record == n) {
                QString label = QString::fromLatin1(ef.label);
                if (label.endsWith(QLatin1Char(':')))
                    label.chop(1);
                return QStringLiteral("the %1 field of %2").arg(label, QLatin1String(e.caption));
            }
        }
    }
    for (const AppletField &a : appletFields()) {
        if (a.record == n) {
            QString label = QString::fromLatin1(a.label);
            if (label.endsWith(QLatin1Char(':')))
                label.chop(1);
            return QStringLiteral("the applet %1 field").arg(label.toLower());
        }
    }
    return QStringLiteral("record %1").arg(n);
}

namespace {
// Records 1 to 45.
ProjectRecords fixedRecords(const SettingsRecord &r)
{
    // The vector holds exactly kFixedRecords texts, and set writes record n at index n - 1; a
    // record that nothing sets stays empty.
    ProjectRecords recs(kFixedRecords);
    auto set = [&](int n, const QString &text) { recs[n - 1] = text; };
    set(kRecText, r.stringCenterText);
    set(kRecBack, signedNumberText(r.sampleBackColor));
    set(kRecFore, signedNumberText(r.sampleForeColor));
    set(kRecListSize, r.listFontSize);
    set(kRecTextSize, r.textFontSize);
    set(kRecFontName, r.fontNameBox);
    set(kRecStyle, GetStyleType(r));
    const auto &fields = effectFields();
    // fieldText, sliderValue and appletText are indexed like the catalogue tables; value(i) gives
    // an empty text or 0 where they are shorter.
    for (int i = 0; i < int(fields.size()); ++i)
        set(fields[i].record, r.fieldText.value(i));
    const auto &fx = effects();
    for (int i = 0; i < int(fx.size()); ++i)
        set(fx[i].speedRecord, signedNumberText(r.sliderValue.value(i)));
    set(kRecRandomJump, r.hopscotchRandomYes ? QStringLiteral("True") : QStringLiteral("False"));
    const auto &applet = appletFields();
    for (int i = 0; i < int(applet.size()); ++i)
        set(applet[i].record, r.appletText.value(i));
    const auto &pages = pageAlignOptions();
    // A page alignment outside the option table, or a line alignment missing from the file order,
    // leaves its record empty.
    if (r.pageAlign >= 0 && r.pageAlign < int(pages.size()))
        set(kRecPageAlign, QString::fromLatin1(pages[r.pageAlign].fileWord));
    for (int opt : lineAlignFileOrder()) {
        if (opt == r.lineAlign) {
            set(kRecLineAlign, QString::fromLatin1(lineAlignOptions()[opt].fileWord));
            break;
        }
    }
    set(kRecLastLine, signedNumberText(r.list.lastLine()));
    return recs;
}

// Writes one record's text into its 126 bytes: Windows-1252 when the code
// page holds the text, else (and for a text whose bytes would begin with the
// marker) the marker and UTF-8. Returns the byte count; on a refusal -1 with
// the message.
int encodeRecordText(QStringView s, char *text, int recordNumber, UserMessage &message)
{
    // Windows-1252 is tried first, straight into the record: -2 means too long, -1 means a
    // character the code page lacks. A text the code page can hold but that is too long is refused
    // here, since UTF-8 plus the marker is never shorter. A text the code page cannot hold goes on
    // to UTF-8.
    int bad = -1;
    int bytes = cp1252::encodeInto(s, text, kRecordTextMax, &bad);
    if (bytes == -2) {
        // Too long as Windows-1252, unless the code page cannot hold the text at all.
        QByteArray whole;
        if (cp1252::encode(s.toString(), whole, &bad)) {
            // For example, a 130-character Latin text needs 130 bytes, 4 more than the 126 a
            // record holds.
            message = warning(QStringLiteral("The project was not saved: %1 needs %2 bytes, %3 more than the %4 "
                                             "bytes a project file holds for each setting.")
                                  .arg(recordSettingName(recordNumber))
                                  .arg(whole.size())
                                  .arg(whole.size() - kRecordTextMax)
                                  .arg(kRecordTextMax));
            return -1;
        }
    }
    // A Windows-1252 text whose bytes begin with the marker's three bytes would read back as
    // UTF-8, so it is written the UTF-8 way as well.
    if (bytes >= 0 && !startsWithMarker(text, bytes))
        return bytes;
    // A lone surrogate has no UTF-8 form, so it is refused.
    if (const int lone = unpairedSurrogate(s); lone >= 0) {
        message = warning(QStringLiteral("The project was not saved: %1 holds the character U+%2 (half of a "
                                         "pair), which a project file cannot hold.")
                              .arg(recordSettingName(recordNumber))
                              .arg(QStringLiteral("%1").arg(uint(s[lone].unicode()), 4, 16, QLatin1Char('0')).toUpper()));
        return -1;
    }
    const QByteArray utf8 = s.toUtf8();
    // The marker counts against the record: 120 UTF-8 bytes need 123 and fit, while 124 need 127
    // and do not.
    const qsizetype needed = kUtf8MarkerSize + utf8.size();
    if (needed > kRecordTextMax) {
        message = warning(QStringLiteral("The project was not saved: %1 needs %2 bytes as UTF-8 (with its "
                                         "3-byte marker), %3 more than the %4 bytes a project file holds "
                                         "for each setting.")
                              .arg(recordSettingName(recordNumber))
                              .arg(needed)
                              .arg(needed - kRecordTextMax)
                              .arg(kRecordTextMax));
        return -1;
    }
    std::memcpy(text, kUtf8Marker, kUtf8MarkerSize);
    std::memcpy(text + kUtf8MarkerSize, utf8.constData(), size_t(utf8.size()));
    return int(needed);
}

// Writes the records whose texts `text(i)` gives for i = 0 .. count-1 into
// whole 128-byte records; refuses a text no record can hold.
template <class TextOf>
EncodedProject encodeRecords(int count, TextOf text)
{
    // The buffer can stay uninitialised because every byte of each record is written below: the
    // count, the text, then zeros.
    EncodedProject out;
    out.bytes = QByteArray(qsizetype(count) * kRecordSize, Qt::Uninitialized);
    char *base = out.bytes.data();
    for (int n = 0; n < count; ++n) {
        char *rec = base + qsizetype(n) * kRecordSize;
        const int bytes = encodeRecordText(text(n), rec + 2, n + 1, out.message);
        if (bytes < 0) {
            // On the first refusal the bytes are dropped and ok stays false, while message holds
            // the reason.
            out.bytes.clear();
            return out;
        }
        // The count is stored low byte first, so 126 becomes 0x7E, 0x00.
        rec[0] = char(bytes & 0xFF);
        rec[1] = char((bytes >> 8) & 0xFF);
        std::memset(rec + 2 + bytes, 0, size_t(kRecordTextMax - bytes));
    }
    out.ok = true;
    return out;
}

// The bytes Save writes for these settings.
EncodedProject encodeSettings(const SettingsRecord &r)
{
    const ProjectRecords fixed = fixedRecords(r);
    const auto &lines = r.list.lines();
    // The list lines follow the fixed records in order; the returned references stay valid because
    // fixed and the list outlive the encoding.
    return encodeRecords(kFixedRecords + int(lines.size()), [&](int n) -> const QString & {
        return n < kFixedRecords ? fixed[n] : lines[n - kFixedRecords].text;
    });
}
} // namespace

ProjectRecords projectRecords(const SettingsRecord &r)
{
    ProjectRecords recs = fixedRecords(r);
    for (const ListLine &l : r.list.lines())
        recs.append(l.text);
    return recs;
}

EncodedProject encodeProject(const ProjectRecords &records)
{
    return encodeRecords(int(records.size()), [&](int n) -> const QString & { return records[n]; });
}

namespace {
// Checks record n (1-based) of the bytes and gives where its text lies (count
// 0 for a record wholly beyond the end); false when the record is damaged.
bool checkRecord(const QByteArray &bytes, int n, qsizetype &textStart, int &count, QString &problem)
{
    // Record n starts at (n - 1) times the record size, so with 128-byte records record 2 starts
    // at byte 128.
    const qint64 offset = qint64(n - 1) * kRecordSize;
    const qint64 size = bytes.size();
    textStart = 0;
    count = 0;
    // A file may end before some of its records; a record wholly past the end reads as an empty
    // text.
    if (offset >= size)
        return true; // wholly beyond the end: the empty text
    if (offset + 2 > size) {
        problem = QStringLiteral("record %1 is cut off before its byte count").arg(n);
        return false;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + offset);
    count = p[0] | (p[1] << 8);
    if (count > kRecordTextMax) {
        problem = QStringLiteral("record %1 claims %2 bytes, but a record holds at most %3")
                      .arg(n)
                      .arg(count)
                      .arg(kRecordTextMax);
        return false;
    }
    if (offset + 2 + count > size) {
        problem = QStringLiteral("record %1 is cut off: the file ends inside its text").arg(n);
        return false;
    }
    textStart = offset + 2;
    // Here a marked text is decoded only to test it; the text itself is read later.
    if (!decodeText(bytes.constData() + textStart, count, nullptr)) {
        problem = QStringLiteral("record %1 is marked as UTF-8, but its text is not valid UTF-8").arg(n);
        return false;
    }
    return true;
}

// Record n of bytes that were checked already.
QString decodeChecked(const QByteArray &bytes, int n)
{
    // Repeats checkRecord's arithmetic without its checks, so it may only be given records that
    // checkRecord accepted.
    const qsizetype offset = qsizetype(n - 1) * kRecordSize;
    if (offset >= bytes.size())
        return QString();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + offset);
    const int count = p[0] | (p[1] << 8);
    QString text;
    decodeText(bytes.constData() + offset + 2, count, &text);
    return text;
}

QString decodeRecord(const QByteArray &bytes, int n)
{
    qsizetype start = 0;
    int count = 0;
    QString problem;
    QString text;
    // A damaged record, a record past the end and an empty record all give an empty text.
    if (!checkRecord(bytes, n, start, count, problem) || count == 0)
        return text;
    decodeText(bytes.constData() + start, count, &text);
    return text;
}

ProjectReadResult damaged(const QString &problem)
{
    ProjectReadResult r;
    r.status = ProjectReadResult::Damaged;
    r.message = warning(QStringLiteral("The project file is damaged (%1). Nothing was changed.").arg(problem));
    return r;
}
} // namespace

QString ProjectReadResult::record(int n) const
{
    // Texts already held are answered first. Others, up to the last list record the file claims,
    // are decoded from the stored bytes on demand, and any other number gives an empty text.
    if (n >= 1 && n <= records.size())
        return records[n - 1];
    if (n < 1 || n > kFirstLineRecord + lastLine)
        return QString();
    return decodeRecord(bytes, n);
}

// Checks in this order: every fixed record, the last-line index, whether the file is long enough
// for the list, then every list record. The first failure gives Damaged with its reason.
ProjectReadResult parseProject(const QByteArray &bytes, qint64 fileSize)
{
    ProjectReadResult result;
    QString problem;
    qsizetype start = 0;
    int count = 0;
    for (int n = 1; n <= kFixedRecords; ++n) {
        if (!checkRecord(bytes, n, start, count, problem))
            return damaged(problem);
        result.records.append(decodeRecord(bytes, n));
    }
    const double value = roundHalfEven(leadingNumber(result.records[kRecLastLine - 1]));
    // present uses the file's full size rather than the bytes read, which stop at the limit, and
    // counts a partial record: 5800 bytes make 46 records of 128 bytes.
    const qint64 present = (fileSize + kRecordSize - 1) / kRecordSize;
    if (value < 0)
        return damaged(QStringLiteral("record 45 gives a negative last line index, %1")
                           .arg(result.records[kRecLastLine - 1].trimmed()));
    if (value > kMaxLastLine)
        return damaged(QStringLiteral("record 45 gives the last line index %1, more than %2")
                           .arg(result.records[kRecLastLine - 1].trimmed())
                           .arg(kMaxLastLine));
    const int lastLine = int(value);
    // With lastLine 0 the single list record may lie past the end and reads as empty; otherwise
    // the last list record must start within the file.
    if (lastLine > 0 && kFirstLineRecord + lastLine > present)
        return damaged(QStringLiteral("record 45 gives the last line index %1, but the file "
                                      "holds only %2 records")
                           .arg(lastLine)
                           .arg(present));
    // Every list record is checked now; their texts are read when they are applied.
    for (int n = kFirstLineRecord; n <= kFirstLineRecord + lastLine; ++n)
        if (!checkRecord(bytes, n, start, count, problem))
            return damaged(problem);
    // Only the first list record is decoded now and appended after the fixed records; the later
    // ones are decoded from the kept bytes when applied.
    result.records.append(decodeRecord(bytes, kFirstLineRecord));
    result.bytes = bytes;
    result.lastLine = lastLine;
    result.status = ProjectReadResult::Ok;
    return result;
}

ProjectReadResult readProjectFile(const QString &path) { return readProjectFileAt(QFile::encodeName(path)); }

ProjectReadResult readProjectFileAt(const QByteArray &nativePath)
{
    ProjectReadResult result;
    const QString shown = QDir::toNativeSeparators(QFile::decodeName(nativePath));
    auto unreadable = [&result](const QString &why) {
        result.status = ProjectReadResult::Unreadable;
        result.message = warning(QStringLiteral("The project file could not be read: %1. Nothing was changed.").arg(why));
        return result;
    };
    // Opened without waiting (a FIFO would wait for a writer), then looked at.
    const int fd = nativePath.isEmpty() ? -1 : ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // An empty path, a missing file or a missing folder on the way counts as not found; any other
    // open error gives the system's message.
    if (fd < 0 && (nativePath.isEmpty() || errno == ENOENT || errno == ENOTDIR)) {
        result.status = ProjectReadResult::NotFound;
        result.message = {QStringLiteral("File not found"), appTitle(), MsgIcon::None};
        return result;
    }
    if (fd < 0)
        return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // QFile takes over the descriptor and closes it; if QFile cannot take it, the descriptor is
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable(file.errorString());
    }
    struct stat st;
    // The checks use the open descriptor, so they concern the file that is read; a folder can be
    // opened read-only, hence the folder check here.
    if (::fstat(fd, &st) != 0)
        return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISDIR(st.st_mode))
        return unreadable(QStringLiteral("%1 is a folder, not a project file").arg(shown));
    if (!S_ISREG(st.st_mode))
        return unreadable(QStringLiteral("%1 is not a regular file").arg(shown));
    // No reader looks beyond the last possible list record.
    const qint64 limit = qint64(kFirstLineRecord + kMaxLastLine) * kRecordSize;
    // Only bytes up to the last possible list record are read, but the full size still goes to
    // parseProject for its length check.
    const qint64 size = st.st_size;
    const QByteArray bytes = file.read(qMin(size, limit));
    if (bytes.size() != qMin(size, limit))
        return unreadable(file.errorString());
    return parseProject(bytes, size);
}

// Works on a copy of the current settings, so a setting whose record holds no usable value keeps
// its current value. Plain texts such as the main text, the font sizes and the effect fields are
// taken as they stand, even when empty.
SettingsRecord applyProject(const SettingsRecord &current, const ProjectReadResult &file)
{
    SettingsRecord r = current;
    const int lastLine = file.lastLine;
    auto rec = [&](int n) -> QString { return file.record(n); };

    // Empty the list the way the window does, from the last line down.
    r.list.emptyAll();

    // Colours (a value that is no colour leaves the colour as it was).
    const double back = roundHalfEven(leadingNumber(rec(kRecBack)));
    // A record whose number is 16777216 lies above 0xFFFFFF, so the colours stay as they were.
    if (isColour(back)) {
        r.backgroundColor = quint32(back);
        r.sampleBackColor = r.backgroundColor;
        r.multitextBackColor = r.backgroundColor;
        r.list.line(0).background = r.backgroundColor;
    }
    const double fore = roundHalfEven(leadingNumber(rec(kRecFore)));
    if (isColour(fore)) {
        r.textColor = quint32(fore);
        r.sampleForeColor = r.textColor;
        r.line0ForeColor = r.textColor;
    }

    r.stringCenterText = rec(kRecText);

    // Font sizes: the box shows the size of the current tab's kind.
    r.listFontSize = rec(kRecListSize);
    r.textFontSize = rec(kRecTextSize);
    // The size box follows the current tab: the list size for a list caption, else the text size.
    r.fontSizeBox = isListCaption(r.currentCaption()) ? r.listFontSize : r.textFontSize;
    fontPointSize(r.textFontSize, r.sampleFontSize);
    fontPointSize(r.listFontSize, r.list.line(0).fontSize);

    // Font name.
    r.fontNameBox = rec(kRecFontName);
    // An empty name empties the box but leaves the sample and list fonts as they were.
    if (!r.fontNameBox.isEmpty()) {
        r.sampleFontName = r.fontNameBox;
        r.listFontName = r.fontNameBox;
    }

    // Style words, exact.
    const QString style = rec(kRecStyle);
    // Only the four exact lowercase words change the states; any other text, a different case
    // included, leaves both as they were.
    if (style == QLatin1String("bold")) {
        r.boldState = 1;
        r.italicState = 2;
    } else if (style == QLatin1String("italic")) {
        r.boldState = 2;
        r.italicState = 1;
    } else if (style == QLatin1String("bold+italic")) {
        r.boldState = 1;
        r.italicState = 1;
    } else if (style == QLatin1String("normal")) {
        r.boldState = 2;
        r.italicState = 2;
    }

    // Effect fields as they stand; sliders by value, then their delay displays.
    const auto &fields = effectFields();
    for (int i = 0; i < int(fields.size()); ++i)
        r.fieldText[i] = rec(fields[i].record);
    const auto &fx = effects();
    for (int i = 0; i < int(fx.size()); ++i) {
        const double v = roundHalfEven(leadingNumber(rec(fx[i].speedRecord)));
        // A speed outside kSliderMin to kSliderMax keeps the current slider value, but the display
        // is rebuilt from the slider either way.
        if (v >= kSliderMin && v <= kSliderMax)
            r.sliderValue[i] = int(v);
        r.speedDisplay[i] = speedDisplayText(fx[i], r.sliderValue[i]);
    }
    // Only the exact word True turns the random jump on; any other text turns it off.
    r.hopscotchRandomYes = rec(kRecRandomJump) == QLatin1String("True");

    // Applet size dialog.
    const auto &applet = appletFields();
    for (int i = 0; i < int(applet.size()); ++i)
        r.appletText[i] = rec(applet[i].record);
    const QString pageWord = rec(kRecPageAlign);
    const auto &pages = pageAlignOptions();
    for (int i = 0; i < int(pages.size()); ++i) {
        if (pageWord == QLatin1String(pages[i].fileWord)) {
            r.pageAlign = i;
            break;
        }
    }
    const QString lineWord = rec(kRecLineAlign);
    for (int opt : lineAlignFileOrder()) {
        if (lineWord == QLatin1String(lineAlignOptions()[opt].fileWord)) {
            r.lineAlign = opt;
            break;
        }
    }

    // The list.
    ListLine &first = r.list.line(0);
    // With lastLine 0 only the first line's text changes. Otherwise the first line gets the list
    // line height, and each further line is appended with the background and the first line's font
    // size.
    if (lastLine == 0) {
        first.text = rec(kFirstLineRecord);
    } else {
        first.height = kListLineHeight;
        first.text = rec(kFirstLineRecord);
        const int fontSize = first.fontSize;
        r.list.reserve(lastLine + 1);
        // Records given as texts (a project read from JSON) are taken as
        // they are; those of a file are read from its checked bytes.
        const bool given = file.records.size() >= kFirstLineRecord + lastLine;
        for (int i = 1; i <= lastLine; ++i)
            r.list.appendLoaded(given ? file.records[kFirstLineRecord + i - 1] : decodeChecked(file.bytes, kFirstLineRecord + i),
                                r.backgroundColor, fontSize, lastLine);
    }
    return r;
}

OpenResult openProject(const SettingsRecord &current, const QString &path)
{
    return openProjectAt(current, QFile::encodeName(path));
}

OpenResult openProjectAt(const SettingsRecord &current, const QByteArray &nativePath)
{
    OpenResult result;
    ProjectReadResult read = readProjectFileAt(nativePath);
    // On any failure the current settings come back unchanged with the reader's message, and ok
    // stays false.
    if (read.status != ProjectReadResult::Ok) {
        result.record = current;
        result.message = read.message;
        return result;
    }
    result.record = applyProject(current, read);
    result.ok = true;
    return result;
}

SaveResult saveProject(const SettingsRecord &record, const QString &path)
{
    const QFileInfo info(path);
    // A folder or unwritable file gets this short message only when the settings would encode.
    // Otherwise saveProjectAt runs and reports the encoding refusal instead.
    if (info.exists() && (info.isDir() || !info.isWritable()) && encodeSettings(record).ok) {
        SaveResult result;
        result.message = warning(QStringLiteral("The project was not saved: %1 cannot be written.")
                                     .arg(QDir::toNativeSeparators(path)));
        return result;
    }
    return saveProjectAt(record, QFile::encodeName(path));
}

SaveResult saveProjectAt(const SettingsRecord &record, const QByteArray &nativePath)
{
    SaveResult result;
    // Encoding comes before any writing, so a refused text leaves the file as it was.
    const EncodedProject encoded = encodeSettings(record);
    if (!encoded.ok) {
        result.message = encoded.message;
        return result;
    }
    QString why;
    if (!saveWholeFileAt(nativePath, encoded.bytes, &why)) {
        result.message = warning(QStringLiteral("The project was not saved: %1.").arg(why));
        return result;
    }
    result.ok = true;
    return result;
}

bool sameProject(const SettingsRecord &a, const SettingsRecord &b)
{
    // Two settings count as the same project when they would save the same record texts, so state
    // that no record holds cannot make them differ.
    return projectRecords(a) == projectRecords(b);
}

Message saveChangesQuestion()
{
    return {QStringLiteral("Save changes to the project?"), appTitle(), MsgIcon::None, MsgButtons::YesNoCancel};
}

} // namespace tarvo
