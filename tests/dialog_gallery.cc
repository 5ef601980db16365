// Opens each engine dialog in its main states for the screenshots of
// doc/dialogs (scripts/dialog_screenshots.sh). At each state it writes
// "name left top width height" of the dialog's window to shot.txt in the
// current folder and waits (bounded) until the script has taken the picture
// and deleted the file. Uses a profile tree and lexicons of its own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/dialog_host.h"
#include "ui/dialog_ids.h"
#include "velt.h"
#include "velt_config.h"

namespace {

using velt_test::Driver;

// Set once at the start of main, before the first WriteTlx, which places its files here.
std::filesystem::path g_dir;

// Writes a text lexicon: a language line, then one entry per line. An entry is a bare word or a
// word, a tab, an action letter and the replacement, as in "recieve\tareceive", where 'a' is the
// action.
void WriteTlx(const std::string& name, const std::vector<std::string>& lines,
              const char* lid = "24941") {
  // Binary mode matters because text mode on Windows would turn the "\r\n" written below into
  // "\r\r\n".
  std::ofstream out(g_dir / name, std::ios::binary);
  out << "#LID " << lid << "\r\n";
  for (const std::string& line : lines) out << line << "\r\n";
}

// Hands the dialog's rectangle to the script and waits for the picture.
bool Shoot(Driver& d, HWND dialog, const char* name,
           const RECT* extra = nullptr) {
  if (dialog == nullptr) return false;
  Sleep(300);  // let the dialog paint
  RECT r;
  GetWindowRect(dialog, &r);
  // A dropped list may reach beyond the dialog's window. The union of both rectangles makes the
  // picture large enough for the two.
  if (extra != nullptr) UnionRect(&r, &r, extra);
  {
    // Written under another name and then renamed, so the script never finds a half-written
    // shot.txt. The block closes the stream before the file is moved.
    std::ofstream shot("shot.tmp");
    shot << name << ' ' << r.left << ' ' << r.top << ' ' << r.right - r.left
         << ' ' << r.bottom - r.top << '\n';
  }
  MoveFileExA("shot.tmp", "shot.txt", MOVEFILE_REPLACE_EXISTING);
  // 600 turns of 50 milliseconds give the script about 30 seconds for one picture.
  for (int i = 0; i < 600; ++i) {
    // Failing to get the attributes is taken as the sign that the script has deleted the file.
    if (GetFileAttributesA("shot.txt") == INVALID_FILE_ATTRIBUTES) return true;
    Sleep(50);
  }
  return d.Fail(std::string("no picture taken of ") + name);
}

}  // namespace

int main() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id in the name keeps the folders of two runs apart.
  g_dir = std::filesystem::path(temp) /
          ("velt_gallery_" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(g_dir);
  const std::string tree = "Software\\VELT Tests\\gallery";
  // Comes before the first profile write, so the settings below go into the tree of the gallery
  // and not into the user's own.
  VELT_SetRegTreeName(tree.c_str());
  // Holds all words of the two sample texts except "teh", so the dialog stops at that word and at
  // the doubled "the" and nowhere else. Words close to "teh", such as "tech", "ten" and "tea", are
  // here as well.
  WriteTlx("main.tlx",
           {"the", "cat", "sat", "on", "a", "mat", "and", "then", "than",
            "tech", "ten", "tea", "hat", "mate", "dog", "too"});
  WriteTlx("british.tlx", {"colour", "the", "cat"});
  WriteTlx("personal.tlx", {"colour\tccolor", "recieve\tareceive", "VELT",
                            "Wine\tcWINE", "zorb\te"});
  WriteTlx("work.tlx", {"deliverable"}, "25202");
  VELTX_WriteProfileString("MainLexPath", g_dir.string().c_str());
  VELTX_WriteProfileString("am.MainLexFiles", "main.tlx");
  VELTX_WriteProfileString("am.InstallationTestFile", "main.tlx");
  VELTX_WriteProfileString("br.MainLexFiles", "british.tlx");
  VELTX_WriteProfileString("br.InstallationTestFile", "british.tlx");
  VELTX_WriteProfileString("UserLexFiles", "personal.tlx,work.tlx");
  VELT_SetMainLexFiles("main.tlx");
  HWND host = velt_test::MakeHostWindow();

  // The array is larger than the text because the changes are made in place. The text leads
  // through the states in turn: "Teh", then "teh", then the doubled word.
  char text[256] = "Teh cat sat on teh mat, and then the the cat sat.";
  // The first function shows the dialog and returns when it is closed, while the second works it
  // in the meantime. Each script therefore has to end by closing its dialog.
  velt_test::RunDriven(
      [&] {
        return static_cast<long>(VELT_CheckBlockDlg(
            host, text, static_cast<int32_t>(std::strlen(text)), sizeof text,
            0));
      },
      [](Driver& d) {
        HWND dialog = d.WaitDialog("Check Spelling");
        // Waiting for the word makes sure that the dialog has reached its first problem before the
        // picture is taken.
        DRIVE(d, d.WaitText(dialog, IDC_CHECK_WORD, "Teh"));
        DRIVE(d, Shoot(d, dialog, "check-problem"));
        DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
        DRIVE(d, d.WaitText(dialog, IDC_CHECK_WORD, "teh"));
        DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
        // The expected label contains the '&' because the text of a control keeps the mark of its
        // shortcut letter.
        DRIVE(d, d.WaitText(dialog, IDC_CHECK_PROBLEM_LABEL, "Dou&bled word:"));
        DRIVE(d, Shoot(d, dialog, "check-doubled"));
        DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
      });
  char context[256] = "Teh cat sat on teh mat.\r\nThe dog sat too.";
  velt_test::RunDriven(
      [&] {
        // The last argument is 1 here and 0 in the call above, and the picture shows the dialog in
        // that mode.
        return static_cast<long>(VELT_CheckBlockDlg(
            host, context, static_cast<int32_t>(std::strlen(context)),
            sizeof context, 1));
      },
      [](Driver& d) {
        HWND dialog = d.WaitDialog("Check Spelling");
        DRIVE(d, d.WaitText(dialog, IDC_CHECK_WORD, "Teh"));
        DRIVE(d, d.Click(dialog, IDC_CHECK_CHANGE));
        // The picture is taken at the second problem, which has text on both sides of it.
        DRIVE(d, d.WaitText(dialog, IDC_CHECK_WORD, "teh"));
        DRIVE(d, Shoot(d, dialog, "check-context"));
        DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
      });
  velt_test::RunDriven(
      [&] { return static_cast<long>(VELT_EditLexDlg(host)); },
      [](Driver& d) {
        HWND dialog = d.WaitDialog("Dictionaries");
        DRIVE(d, dialog != nullptr);
        DRIVE(d, Shoot(d, dialog, "dictionaries"));
        DRIVE(d, d.Click(dialog, IDC_DICT_NEW_FILE));
        HWND fresh = d.WaitDialog("New Dictionary");
        DRIVE(d, d.SetText(fresh, IDC_NEWLEX_NAME, "project", false));
        DRIVE(d, Shoot(d, fresh, "new-dictionary"));
        DRIVE(d, d.Click(fresh, IDC_VELT_CANCEL));
        // After the inner dialog is cancelled, the outer one must be back, and as the same window,
        // before it is clicked again.
        DRIVE(d, d.WaitDialog("Dictionaries") == dialog);
        DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
      });
  velt_test::RunDriven([&] { return static_cast<long>(VELT_OptionsDlg(host)); },
                       [](Driver& d) {
                         HWND dialog = d.WaitDialog("Options");
                         DRIVE(d, dialog != nullptr);
                         DRIVE(d, Shoot(d, dialog, "options"));
                         // The language list open.
                         HWND box = GetDlgItem(dialog, IDC_OPT_LANGUAGE);
                         // Posting returns at once, so the short sleep gives the list time to
                         // open. The rectangle is then asked for with SendMessage, which waits for
                         // the answer.
                         PostMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
                         Sleep(200);
                         RECT dropped;
                         // The rectangle is in screen coordinates, as is the one from
                         // GetWindowRect in Shoot, so the two can be joined.
                         SendMessageA(box, CB_GETDROPPEDCONTROLRECT, 0,
                                      reinterpret_cast<LPARAM>(&dropped));
                         DRIVE(d,
                               Shoot(d, dialog, "options-languages", &dropped));
                         // Closes the list again, so that the click on Cancel meets the dialog in
                         // its normal state.
                         PostMessageA(GetDlgItem(dialog, IDC_OPT_LANGUAGE),
                                      CB_SHOWDROPDOWN, FALSE, 0);
                         DRIVE(d, d.Click(dialog, IDC_VELT_CANCEL));
                       });
  DestroyWindow(host);
  VELT_SetRegTreeName("Software\\VELT Tests\\gallery_done");
  std::error_code ignored;
  // The form with an error code does not throw, so a file that cannot be deleted does not end the
  // program with an exception.
  std::filesystem::remove_all(g_dir, ignored);
  return 0;
}
