// The settings record: everything the editor holds, mirroring its controls
// exactly (quirks included). The windows take a snapshot of their controls into
// it and show the record that Open and New compute; the generator, the project
// file and the command-line front work on it alone.
#pragma once

#include "core/effect_catalogue.h"
#include "core/line_list.h"

#include <QString>
#include <QVector>

namespace tarvo {

struct SettingsRecord {
    // ssTabs: index of the selected tab and its caption (the effect's key).
    int currentTab = kStartTab;
    QString currentCaption() const;

    // txtStringCenter: its text, and its font (which is not the font name box's text).
    QString stringCenterText = QString::fromLatin1(kInitialText);
    QString sampleFontName = QStringLiteral("Times New Roman");
    int sampleFontSize = 20;
    quint32 sampleForeColor = 0x404040;   // foreground of txtStringCenter
    quint32 sampleBackColor = 0xFFFFFF;   // background of txtStringCenter

    // Font boxes.
    QString fontNameBox = QStringLiteral("Times New Roman"); // cmbFontName text
    QString fontSizeBox = QStringLiteral("20");              // cmbFontsize text

    // Form-level state of the main window.
    qint16 boldState = 0;
    qint16 italicState = 0;
    quint32 textColor = 0;
    quint32 backgroundColor = 0xFFFFFF;
    quint32 highlightColor = 0x00FFFF;
    QString textFontSize = QStringLiteral("20");
    QString listFontSize = QStringLiteral("10");

    // Appearance of the list lines (Text1): font name, colours.
    QString listFontName = QStringLiteral("Times New Roman");
    quint32 line0ForeColor = 0x404040;     // foreground of Text1(0): the tag's text colour
    quint32 multitextBackColor = 0xFFFFFF; // background of picMultitext: the tag's background

    // The line list, and the two entry boxes and button states of the list tabs
    // (both tabs always agree).
    LineList list;
    QString curtainEntry = QString::fromLatin1(kInitialText);
    QString marqueeEntry = QString::fromLatin1(kInitialText);
    bool clearAllEnabled = false;
    bool editEnabled = false;
    bool deleteEnabled = false;

    // Effects: text of each field (indexed like effectFields()), each slider's
    // value and each delay display's text (indexed like effects()).
    QVector<QString> fieldText;
    QVector<int> sliderValue;
    QVector<QString> speedDisplay;
    bool hopscotchRandomYes = true; // optYes selected (else optNo)

    // Applet size dialog: field texts (indexed like appletFields()) and the
    // selected option of each group (index into pageAlignOptions() /
    // lineAlignOptions(), or -1 for none selected).
    QVector<QString> appletText;
    int pageAlign = kDefaultPageAlign;
    int lineAlign = kDefaultLineAlign;

    // Compile dialog: "HTML Code" selected (else "APPLET Code").
    bool htmlSelected = false;

    SettingsRecord(); // the state of the main window at start-up

    QString fieldByName(const QString &control) const; // empty when unknown
};

} // namespace tarvo
