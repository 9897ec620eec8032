#pragma once

#include "store/db_access.h"

#include <vector>

// The one description of a medium's fields: the caption that the editor and its questions
// show, and the groups of a save that write the field. How a stored value is compared with
// another is the store's one comparison per field, used by the saves.
struct MediumFieldInfo {
    enum Group : unsigned { data = 1, loan = 2, keywords = 4 };
    MediumField field;
    const char* caption;
    unsigned groups;
};

// Every field, in the order of the editor's pages.
const std::vector<MediumFieldInfo>& medium_fields();
// The caption of a field as the editor shows it.
String caption_of(MediumField field);
// The fields that a save of those groups writes, each once, in the order of medium_fields.
std::vector<MediumField> fields_written(bool data, bool loan, bool keywords);
