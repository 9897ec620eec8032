/*
 * Lists the medium's editable fields once, each with its German caption and the bit flags of the
 * save groups it belongs to. caption_of looks up a field's caption, and fields_written picks the
 * fields a save of the chosen groups writes, in table order.
 */
#include "store/medium_fields.h"

const std::vector<MediumFieldInfo>& medium_fields()
{
    using G = MediumFieldInfo::Group;
    // Built on the first call and shared by every later call; each group is one bit, so an entry
    // can belong to several.
    static const std::vector<MediumFieldInfo> fields = {
        {MediumField::titel, "Titel", G::data},
        {MediumField::autor, "Autor", G::data},
        {MediumField::isbn, "ISBN-Nummer", G::data},
        {MediumField::standort, "Standort", G::data},
        {MediumField::jahr, "Jahr", G::data},
        {MediumField::beschreibung, "Beschreibung", G::data},
        // The data's save writes the period as it stands in the editor, too.
        {MediumField::tage, "Ausleihfrist", G::data | G::loan},
        {MediumField::typ, "Typ", G::data},
        {MediumField::kategorie, "Kategorie", G::data},
        {MediumField::ausgeliehen, "Ausgeliehen an", G::loan},
        {MediumField::datum, "Datum der Ausleihe", G::loan},
        {MediumField::stichworte, "Stichworte", G::keywords},
    };
    return fields;
}

String caption_of(MediumField field)
{
    for (const MediumFieldInfo& f : medium_fields())
        if (f.field == field)
            return QString::fromUtf8(f.caption);
    // A field missing from the table gives an empty caption.
    return String();
}

std::vector<MediumField> fields_written(bool data, bool loan, bool keywords)
{
    using G = MediumFieldInfo::Group;
    // Example: only loan gives tage, ausgeliehen and datum. Data plus loan still lists tage once,
    // because each entry is tested once. All three false gives an empty list.
    const unsigned groups =
        (data ? G::data : 0u) | (loan ? G::loan : 0u) | (keywords ? G::keywords : 0u);
    std::vector<MediumField> out;
    for (const MediumFieldInfo& f : medium_fields())
        if (f.groups & groups)
            out.push_back(f.field);
    return out;
}
