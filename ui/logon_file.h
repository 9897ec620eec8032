#pragma once

#include "platform/rtl/ansistring.h"

class TStringList;

// Loads the logon file into the list and makes sure it holds four usable lines: user name,
// password, server, schema. Lines after the fourth are not read. A file that is not that raises
// EFileError naming the file, the fault and what to do: too few lines, an empty user name or
// schema, a NUL character (it would cut the value on its way to the server), a character
// outside code page 1252, or a file far too big for four lines. The list keeps the lines read,
// for the user to mend, except where a line holds a NUL.
void load_logon(TStringList& lines, const String& path);
// The message for a folder that stands where the logon file belongs; empty where none does.
String logon_folder_fault(const String& path);
