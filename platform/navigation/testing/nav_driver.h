// Answering the file dialogs from a test: the next file dialog draws itself
// and takes the answer as its result (saving onto an existing file still
// asks whether to replace it, which the test answers as a person would).
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

// For NavGetFile and NavChooseFile an existing file, for NavPutFile the file
// to save as (folder and name), for NavChooseFolder a folder.
// popupItem > 0 first chooses that item of the dialog's Show (or format) pop-up.
// button > 0 then presses that button of the strip under the file list,
// with path the folder to show.
void AnswerNextFileDialog(const std::string& path, SInt16 popupItem = 0, SInt16 button = 0);
// Several files chosen together in an Open dialog that allows it.
void AnswerNextFileDialogWith(const std::vector<std::string>& paths);
void CancelNextFileDialog();
