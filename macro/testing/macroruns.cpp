/*
 * Queues the menu choices as a script, lets RunApplication play them, and has a temporary look
 * verb copy the front text window while the program is still up.
 */
#include "macro/testing/macroruns.h"

#include <gtest/gtest.h>

#include "platform/frontend/script.h"
#include "platform/frontend/testing/driver.h"
#include "shell/shell.h"
#include "text/textwindows.h"

std::string Runmacrofile(const std::filesystem::path& macros, const std::string& item) {
  std::string summary;
  RegisterScriptVerb("look", [&](const ScriptVerbCall&) -> std::string {
    if (TextInfo && TextInfo->hTE) {
      summary.assign(*(**TextInfo->hTE).hText, size_t((**TextInfo->hTE).teLength));
      for (char& ch : summary)
        if (ch == '\r') ch = '\n';
    }
    return "";
  });
  drive::Script("menu Macros > Load Macros...\n"
                "file \"" + macros.string() + "\"\n"
                "menu Macros > " + item + "\n"
                "look\n"
                "quit\n"
                "dialog click 3\n");
  EXPECT_EQ(RunApplication(0, nullptr), 0);
  // The verb holds summary by reference, so it has to go before this function returns.
  UnregisterScriptVerb("look");
  return summary;
}
