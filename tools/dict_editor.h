// velt dict edit: the terminal form of the dictionaries dialog. It edits the
// user dictionaries of the profile's shared session (or a named .tlx), each
// change saved by the library at once; changes of the list of files go to
// the profile's UserLexFiles.
#ifndef VELT_TOOLS_DICT_EDITOR_H_
#define VELT_TOOLS_DICT_EDITOR_H_

namespace velt_tool {

// argv[0] is "edit"; argv[1], if any, the dictionary to edit.
int RunDictEdit(const char* argv0, int argc, char** argv);

}  // namespace velt_tool

#endif  // VELT_TOOLS_DICT_EDITOR_H_
