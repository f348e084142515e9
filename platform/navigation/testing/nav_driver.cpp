/*
 * Forwards a test's dialog answers to the navigation layer's queue; arguments pass through
 * unchanged and no state is kept here.
 */
#include "platform/navigation/testing/nav_driver.h"

#include "platform/navigation/navigation.h"

void AnswerNextFileDialog(const std::string& path, SInt16 popupItem, SInt16 button) {
  nav::QueueFileDialogAnswer(path, popupItem, button);
}
void AnswerNextFileDialogWith(const std::vector<std::string>& paths) { nav::QueueFileDialogAnswers(paths); }
void CancelNextFileDialog() { nav::QueueFileDialogCancel(); }
