// The settings record: everything the editor holds, mirroring its controls
// exactly (quirks included). The windows take a snapshot of their controls into
// it and show the record that Open and New compute; the generator, the project
// file and the command-line front work on it alone.
#pragma once

#include "core/effect_catalogue.h"
#include "core/form_state.h"

#include <QString>
#include <QVector>

namespace tarvo {

// The record is a FormState with the controls' values around it: code that
// reads record.boldState or record.list keeps reading them directly, and the
// window copies its form-level state in and out as one value.
struct SettingsRecord : FormState {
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

    // Form-level state of the main window (boldState .. list) comes from
    // FormState. Below: the two entry boxes and button states of the list tabs
    // (both tabs always agree).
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

// The style word of the bold and italic states, as the tag and the project
// file write it: "bold", "italic", "bold+italic" or "normal" (a state counts
// as on only when it is 1).
QString GetStyleType(int boldState, int italicState);
QString GetStyleType(const SettingsRecord &record);

} // namespace tarvo
