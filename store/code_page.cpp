#include "store/code_page.h"

namespace {

// A character as a message names it: in quotes, or by its code where it shows no glyph of its
// own (a space, a control or format character, a combining mark).
String named(const String& character)
{
    const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                                : character[0].unicode();
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return QStringLiteral("U+%1").arg(
            QString::number(code, 16).toUpper().rightJustified(4, u'0'));
    default:
        return QString::fromUtf8("„") + character + QString::fromUtf8("“");
    }
}

} // namespace

String code_page_message(const String& field, const QStringList& characters)
{
    // A pasted text in another script would fill the box: the first few stand for the rest.
    const int shown = 10;
    QStringList names;
    for (const String& character : characters.mid(0, shown))
        names << named(character);
    String list = names.join(QStringLiteral(", "));
    if (characters.size() > shown)
        list += QStringLiteral(" und weitere");
    const String subject = field.isEmpty() ? QString::fromUtf8("Der Text")
                                           : QString::fromUtf8("Das Feld „%1“").arg(field);
    return QString::fromUtf8("%1 enthält Zeichen, die der Katalog nicht speichern kann: %2. Der "
                             "Katalog speichert nur die Zeichen westeuropäischer Sprachen "
                             "(Zeichensatz Windows-1252); bitte entfernen oder ersetzen Sie "
                             "diese Zeichen.")
        .arg(subject, list);
}
