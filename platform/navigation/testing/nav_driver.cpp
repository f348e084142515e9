#include "platform/navigation/testing/nav_driver.h"

#include "platform/navigation/navigation.h"

void AnswerNextFileDialog(const std::string& path, SInt16 popupItem) { nav::QueueFileDialogAnswer(path, popupItem); }
void CancelNextFileDialog() { nav::QueueFileDialogCancel(); }
