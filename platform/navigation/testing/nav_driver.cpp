#include "platform/navigation/testing/nav_driver.h"

#include "platform/navigation/navigation.h"

void AnswerNextFileDialog(const std::string& path) { nav::QueueFileDialogAnswer(path); }
void CancelNextFileDialog() { nav::QueueFileDialogCancel(); }
