// The commands of the main window's command bar that other parts of the program
// carry out: Preview, New, Open, Save, Compile and Option are wired here.
#include "editor/main_form.h"

namespace tarvo {

void MainForm::onPreview() {}

void MainForm::onNew() {}

void MainForm::onOpen() {}

void MainForm::onSave() {}

void MainForm::onCompile() {}

void MainForm::onOption() {}

} // namespace tarvo
