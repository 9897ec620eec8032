#pragma once

#include "platform/rtl/ansistring.h"

class TStringList;

// Loads the logon file into the list and makes sure it holds four usable lines: user name,
// password, server, schema. Lines after the fourth are not read. A file that is not that (too
// few lines, an empty user name or schema, a NUL character, which would cut the value on its
// way to the server, or far too big for four lines) raises EFileError naming the file and what
// to do. The list keeps the lines read, for the user to mend, except where a line holds a NUL.
void load_logon(TStringList& lines, const String& path);
// The message for a folder that stands where the logon file belongs; empty where none does.
String logon_folder_fault(const String& path);
