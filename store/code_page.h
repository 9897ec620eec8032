#pragma once

#include "platform/rtl/ansistring.h"

// The message for a text that the catalogue cannot hold: it names the field (or column) and
// the characters, the invisible ones by their code, and says what the catalogue holds. The
// data module puts it in place of the plain one when it is created.
String code_page_message(const String& field, const QStringList& characters);
