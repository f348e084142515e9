// The pre-scan and the tokenizer, through macro files loaded from the Macros
// menu: faults of quotes and comments, the token bytes a text gives, and the
// lexical rules (case, 12-character names, numbers, line ends).
#include <cstdio>
#include <string>

#include "macro/files.h"
#include "state/macro.h"
#include "macro/testing/macrotest.h"
#include "macro/tokens.h"

namespace {

std::string hex(SInt32 from, SInt32 to) {
  std::string s;
  char b[4];
  for (SInt32 i = from; i <= to; ++i) {
    std::snprintf(b, sizeof b, "%02X", Macrosp->Macrobuf[i]);
    if (!s.empty()) s += ' ';
    s += b;
  }
  return s;
}
std::string tokens() { return hex(0, Endmacros); }

using Tokenizer = MacroTest;

TEST_F(Tokenizer, WorkedExampleGivesItsBytes) {
  loadtext("macro 'Test [t]';\nvar i: integer;\nbegin\nfor i := 1 to 3 do beep;\nend;\n");
  EXPECT_EQ(tokens(),
            "01 0D 54 65 73 74 20 5B 74 5D 00 02 0F 05 01 9D 0B 10 0C 02 03 02 17 05 01 9D 16 0E 00 00 80 3F 18 0E "
            "00 00 40 40 19 13 87 0C 02 04 0C 02 07");
  EXPECT_EQ(Macrostart[1], 11);
  EXPECT_EQ(Macrokey[1], 't');
  EXPECT_EQ(Endmacros, 46);
  EXPECT_EQ(Lastloadstatistics.str(),
            "File size:    70 ( 0%)\rTokenized:    46 ( 0%)\r  Symbols:     1 ( 0%)\r   Macros:     1 ( 1%)");
}

TEST_F(Tokenizer, PrescanFaultsKeepThePreviousProgram) {
  loadtext("macro 'Kept';\nbegin end;\n");
  ASSERT_EQ(Nmacros, 1);
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"macro 'a';\nbegin\nx := 'open\nend\n",
       "The quoted string in line 3 of the macro file is not terminated. \r<<x := 'open>>"},
      {"macro 'a';\n{ one { two }\nbegin end\n", "Comments cannot be nested. \r<<{ one { two }>>"},
      {"macro 'a';\nbegin\n  { never closed\nend\n",
       "The comment starting in line 3 of the macro file is not terminated. \r<<{ never closed>>"},
      {"macro `a`;\n", "Bad quote (\"\xD4\" or \"`\") in line 1 of macro file. \r<<macro `a`;>>"},
      // The curly quote, written in UTF-8 as files here are.
      {"macro 'a';\nbegin s := \xE2\x80\x98x' end\n",
       "Bad quote (\"\xD4\" or \"`\") in line 2 of macro file. \r<<begin s := \xD4x' end>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    loadtext(c.text, 1);
    EXPECT_TRUE(answersused());
    EXPECT_EQ(alerttext(), c.message);
    EXPECT_EQ(Nmacros, 1);
    EXPECT_EQ(macroitems(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(Endmacros, 12);  // the kept program's end
    EXPECT_EQ(Macrosp->Macrobuf[Endmacros], DoneT);
  }
}

TEST_F(Tokenizer, CaseQuotesAndCommentsAreNormalised) {
  // BEGIN and Begin are the keyword; a quoted 'Begin' keeps its case; a brace
  // in quotes is a character; a quote in a comment starts no string.
  loadtext("macro 'M';\nBEGIN { don't } s := '{Begin}' End;\n");
  EXPECT_EQ(tokens(), "01 0D 4D 00 02 03 05 01 9D 16 0D 7B 42 65 67 69 6E 7D 00 04 0C 02 07");
}

TEST_F(Tokenizer, NamesNumbersAndSeparators) {
  struct Case {
    const char* body;
    const char* bytes;  // the tokens between the header's line end and the last line end
  };
  const Case cases[] = {
      // Only 12 characters count: both words are the procedure analyzeparti (103).
      {"analyzeparticles analyzeparti", "13 67 13 67"},
      // An underscore ends a name: my, then the keyword var.
      {"my_var", "05 01 9D 0F"},
      {"x := 0.5", "05 01 9D 16 0E 00 00 00 3F"},
      {"a<>b a<=b a>=b a<b a>b a=b", "05 01 9D 28 05 01 9E 05 01 9D 29 05 01 9E 05 01 9D 2A 05 01 9E 05 01 9D 26 05 "
                                     "01 9E 05 01 9D 27 05 01 9E 05 01 9D 25 05 01 9E"},
      {"( ) [ ] , ; + - * / :", "08 34 35 09 0A 0C 21 22 23 24 0B"},
      // The added procedures carry their code less 253.
      {"requiresorvv applyrandoml arctan2", "3B 01 3B 66 3C 64"},
      {"SetForeground chr getfindercom", "13 7A 38 C7 3D 25"},
      // A typed bar counts as a line end.
      {"x | y", "05 01 9D 02 05 01 9E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    loadtext(std::string("macro 'M';\n") + c.body + "\n");
    // 01 0D 4D 00 02 <body> 02 07
    ASSERT_GE(Endmacros, 6);
    EXPECT_EQ(hex(5, Endmacros - 2), c.bytes);
    EXPECT_EQ(Macrosp->Macrobuf[Endmacros], DoneT);
  }
}

TEST_F(Tokenizer, LetterAfterNumberIsALoadError) {
  loadtext("macro 'M';\nbegin\n  x := 2y;\nend;\n", 1);
  EXPECT_EQ(alerttext(), "Operator or delimiter expected in line 3 of macro file.\r<<x := 2y;>>");
  // The stream ends where the error came.
  EXPECT_EQ(Macrosp->Macrobuf[Endmacros], DoneT);
  EXPECT_EQ(hex(0, Endmacros), "01 0D 4D 00 02 03 02 05 01 9D 16 07");
  EXPECT_EQ(Nmacros, 1);
}

TEST_F(Tokenizer, LastWordWithoutLineEndIsLost) {
  loadtext("macro 'M';\nbegin end");
  EXPECT_EQ(tokens(), "01 0D 4D 00 02 03 07");
}

}  // namespace
