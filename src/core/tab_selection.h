// What selecting a tab of ssTabs does to the settings.
#pragma once

#include <QString>

namespace tarvo {

struct SettingsRecord;

// What the window shows after a tab selection.
struct TabSelection {
    bool listShown = false;  // picMultitext shown (list effects), else txtStringCenter
    QString frameCaption;    // caption of Frame1: "" on a list tab, "Enter Text" otherwise
    int helpTopic = 2;       // the tab's help topic, 2 for an unknown caption
};

// Selects tab `tab` in the record. On a list tab the size box gets
// listFontSize; otherwise the sample's font size gets textFontSize (when it is
// a usable size) and the size box gets textFontSize.
TabSelection selectTab(SettingsRecord &record, int tab);

// The point size a font size text gives a control: its numeric value rounded,
// when it is a number from 1 to 2160; false (the control keeps its size) otherwise.
bool fontPointSize(const QString &text, int &points);

} // namespace tarvo
