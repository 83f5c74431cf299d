// CSV: the fields of RFC 4180, and the column names of the programs users export from.
#include "exchange/Csv.h"

#include "card/Charsets.h"
#include "exchange/CardMapping.h"
#include "exchange/CardRecord.h"
#include "exchange/InParts.h"
#include "exchange/TextBytes.h"
#include "store/Cp1252.h"
#include "store/TextLines.h"
#include "store/Threads.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace {

// Turns CSV text into contact cards and contact cards back into CSV rows. Reading picks an
// encoding and a delimiter by how many column names come out known, gives each column a role, then
// sorts each row's fields by that role into a card; values of unknown columns are kept under their
// header names. Writing fills one fixed list of columns from a record alone or from a full card,
// and puts what has no column into labelled note lines. ParseColumns builds the map by which a
// user names the columns; Read then goes by that map instead of the built-in names.
enum class Role {
    None,  // known, holds nothing for us (Outlook's "E-mail Display Name")
    Last, First, Middle, Display, Nickname, Prefix, Suffix,
    Company, Department, Title,
    Email, Phone,
    PoBox, Extended, Street, Street2, Street3, City, Region, Code, Country, Formatted,
    Notes, Categories, Groups, Birthday, Anniversary, BirthYear, BirthMonth, BirthDay, WebPage, Gender,
    // A numbered group of Google's ("Phone 1 - Type", "Phone 1 - Value"): its type or label.
    GroupType,
};

// What one header name means to Read. The default value is the answer for an unknown name, so
// ColumnFor can hand it back as it is. The kind has two forms: with a blank in it ("phone 1") it
// is the key of a Google group, without one it is a list of types or the word PREF.
struct Column {
    Role role = Role::None;
    // Phones, e-mails, addresses: the types ("WORK,FAX"), or the Google group ("phone 1").
    QString kind;
    // A label for the notes where the types say too little ("Car phone").
    QString label;
    // Separates two cases that share Role::None. A known column without a use is dropped silently,
    // while an unknown one has its values kept in the card's extras under the header's name.
    bool known = false;
};

// One row for each thing a column can hold: its role, the types of a phone, e-mail or address
// ("WORK,FAX"), a label where the types say too little, and the names of the columns that hold
// it, lower case, "|" between them. English first (Thunderbird, Google, Outlook), then the
// names Outlook's export gives them in German, French, Spanish, Italian, Dutch and Portuguese
// (Brazil, then Portugal), and Polish, Czech and Russian for the main columns; a name missing
// for a language is the English one, which those exports keep for some columns ("Mobile Phone"
// in Spanish). Gmail's "Outlook CSV" export uses the same names; Google's own export has
// English names in every language.
struct Known {
    Role role;
    const char* kind;
    const char* label;
    const char* names;
};

// The names must already stand in the form HeaderKey gives, since KnownColumns stores them as
// written: a capital letter or a double blank here would make an entry that no header matches. No
// name may hold "|". A name given in two rows takes the later one, because insert replaces. A kind
// must hold no blank, or Read would take the column for one of Google's groups.
const Known kColumns[] = {
    // The name.
    {Role::First, "", "", "first name|given name|vorname|prénom|nombre|nome|voornaam|primeiro nome|"
                          "imię|jméno|имя"},
    {Role::Middle, "", "", "middle name|additional name|weitere vornamen|deuxième prénom|segundo nombre|secondo nome|"
                           "middelste naam|segundo nome|outros nomes/apelidos|"
                           "drugie imię|druhé jméno|отчество"},
    {Role::Last, "", "", "last name|family name|nachname|nom|apellidos|cognome|achternaam|sobrenome|apelido|"
                         "nazwisko|příjmení|фамилия"},
    {Role::Display, "", "", "display name|name|full name"},
    {Role::Nickname, "", "", "nickname"},
    {Role::Prefix, "", "", "title|name prefix|anrede|titolo|titel|tratamento|título|"
                           "tytuł|titul|обращение"},
    {Role::Suffix, "", "", "suffix|name suffix|suffixe|titolo straniero|achtervoegsel|sufixo|"
                           "sufiks|titul za|суффикс"},
    // The company.
    {Role::Company, "", "", "company|organization|organization name|firma|société|organización|compañía|società|bedrijf|"
                            "empresa|"
                            "společnost|организация"},
    {Role::Department, "", "", "department|organization department|abteilung|service|departamento|reparto|afdeling|"
                               "dział|oddělení|отдел"},
    {Role::Title, "", "", "job title|organization title|position|titre|puesto|posizione|functie|cargo|"
                          "stanowisko|funkce|должность"},
    // E-mail addresses. Outlook's type ("SMTP") and display name ("Anna Smith (anna@...)") of
    // each say nothing the address does not.
    {Role::Email, "PREF", "", "primary email|e-mail address|e-mail-adresse|adresse de messagerie|"
                              "dirección de correo electrónico|indirizzo posta elettronica|e-mailadres|endereço de email|"
                              "endereço de correio electrónico|"
                              "adres e-mail|e-mailová adresa|адрес эл. почты"},
    {Role::Email, "", "", "secondary email|e-mail 2 address|e-mail 3 address|e-mail 2: adresse|e-mail 3: adresse|"
                          "adresse de messagerie 2|adresse de messagerie 3|dirección de correo electrónico 2|"
                          "dirección del correo electrónico 3|indirizzo posta elettronica 2|"
                          "indirizzo posta elettronica 3|"
                          "e-mailadres 2|e-mailadres 3|endereço de email 2|endereço de email 3|"
                          "endereço do correio electrónico 2|endereço do correio electrónico 3|"
                          "adres e-mail 2|adres e-mail 3|e-mailová adresa 2|e-mailová adresa 3|адрес 2 эл. почты|"
                          "адрес 3 эл. почты"},
    {Role::None, "", "", "e-mail type|e-mail 2 type|e-mail 3 type|e-mail display name|e-mail 2 display name|"
                         "e-mail 3 display name|"
                         "e-mail-typ|e-mail 2: typ|e-mail 3: typ|e-mail: angezeigter name|e-mail 2: angezeigter name|"
                         "e-mail 3: angezeigter name|"
                         "type de messagerie|type de messagerie 2|type de messagerie 3|"
                         "nom complet de l'adresse de messagerie|nom complet de l'adresse de messagerie 2|"
                         "nom complet de l'adresse de messagerie 3|"
                         "tipo de correo electrónico 2|tipo de correo electrónico 3|"
                         "nombre de pantalla de correo electrónico|nombre de pantalla de correo electrónico 2|"
                         "nombre de pantalla de correo electrónico 3|"
                         "tipo posta elettronica|tipo posta elettronica 2|tipo posta elettronica 3|"
                         "nome visualizzato posta elettronica|nome visualizzato posta elettronica 2|"
                         "nome visualizzato posta elettronica 3|"
                         "e-mailtype|e-mailtype 2|e-mailtype 3|weergavenaam voor e-mail|e-mail, weergegeven naam 2|"
                         "e-mail, weergegeven naam 3|"
                         "tipo de email|tipo de email 2|tipo de email 3|nome para exibição do email|"
                         "nome para exibição do email 2|nome para exibição do email 3|"
                         "tipo de correio electrónico|tipo de correio electrónico 2|tipo de correio electrónico 3|"
                         "nome a apresentar para o correio electrónico|nome a apresentar para o correio electrónico 2|"
                         "nome a apresentar para o correio electrónico 3|"
                         "typ e-mail|typ e-mail 2|typ e-mail 3|wyświetlana nazwa e-mail|wyświetlana nazwa e-mail 2|"
                         "wyświetlana nazwa e-mail 3|typ e-mailu|typ e-mailu 2|typ e-mailu 3|zobrazované jméno e-mailu|"
                         "zobrazované jméno e-mailu 2|zobrazované jméno e-mailu 3|тип эл. почты|тип 2 эл. почты|"
                         "тип 3 эл. почты|"
                         "краткое имя эл. почты|краткое 2 имя эл. почты|краткое 3 имя эл. почты"},
    // Outlook's flags, the same on nearly every contact ("Normal", "False").
    {Role::None, "", "", "sensitivity|priority|private|vertraulichkeit|priorität|privat|critère de diffusion|priorité|privé|"
                         "confidencialidad|prioridad|privado|riservatezza|priorità|privato|gevoeligheid|prioriteit|"
                         "sensibilidade|prioridade|confidencialidade|"
                         "poufność|priorytet|prywatne|citlivost|priorita|soukromé|важность|частное"},
    // Phones.
    {Role::Phone, "WORK", "", "work phone|business phone|business phone 2|telefon geschäftlich|telefon geschäftlich 2|"
                              "téléphone (bureau)|téléphone 2 (bureau)|teléfono del trabajo|ufficio|ufficio 2|"
                              "telefoon op werk|telefoon op werk 2|telefone comercial|telefone comercial 2|"
                              "telefone da empresa|2º telefone da empresa|"
                              "telefon służbowy|telefon służbowy 2|telefon do zaměstnání|telefon do zaměstnání 2|"
                              "рабочий телефон|телефон раб. 2"},
    {Role::Phone, "HOME", "", "home phone|home phone 2|telefon privat|telefon privat 2|téléphone (domicile)|"
                              "téléphone 2 (domicile)|particular|abitazione|abitazione 2|telefoon thuis|telefoon thuis 2|"
                              "telefone residencial|telefone residencial 2|telefone da residência|"
                              "2º telefone da residência|"
                              "telefon domowy|telefon domowy 2|telefon domů|telefon domů 2|домашний телефон|"
                              "телефон дом. 2"},
    // German Outlook calls its radio phone "Mobiltelefon 2", and its users keep a second mobile there.
    {Role::Phone, "CELL", "", "mobile number|mobile phone|mobiltelefon|mobiltelefon 2|tél. mobile|teléfono móvil|cellulare|"
                              "mobiele telefoon|telefone celular|telemóvel|"
                              "telefon komórkowy|mobilní telefon|мобильный телефон"},
    {Role::Phone, "PAGER", "", "pager number|pager|récepteur de radiomessagerie|cercapersone"},
    {Role::Phone, "FAX", "", "fax number|fax"},
    {Role::Phone, "WORK,FAX", "", "business fax|fax geschäftlich|télécopie (bureau)|fax (uff.)|fax op werk|fax comercial|"
                                  "fax da empresa|"
                                  "faks (służbowy)|fax do zaměstnání|факс (раб.)"},
    {Role::Phone, "HOME,FAX", "", "home fax|fax privat|télécopie (domicile)|fax (ab.)|fax thuis|fax residencial|"
                                  "fax da residência|"
                                  "faks (domowy)|fax domů|факс (дом.)"},
    {Role::Phone, "FAX", "Other fax", "other fax|weiteres fax|télécopie (autre)|otro fax|altro fax|andere fax|outro fax"},
    {Role::Phone, "", "Primary phone", "primary phone|haupttelefon|téléphone principal|teléfono principal|"
                                       "telefono principale|hoofdtelefoon|telefone principal"},
    {Role::Phone, "", "Other phone", "other phone|weiteres telefon|téléphone (autre)|otro teléfono|altro telefono|"
                                     "andere telefoon|outro telefone"},
    {Role::Phone, "", "Company main phone", "company main phone|telefon firma|téléphone société|"
                                            "número de centralita de la organización|telefono principale società|"
                                            "hoofdtelefoon bedrijf|telefone principal da empresa"},
    {Role::Phone, "", "Car phone", "car phone|autotelefon|téléphone (voiture)|telefono auto|autotelefoon|telefone do carro"},
    {Role::Phone, "", "Assistant's phone", "assistant's phone|telefon assistent|téléphone de l'assistant(e)|"
                                           "telefono assistente|telefoon assistent|telefone do assistente"},
    {Role::Phone, "", "Callback", "callback|rückmeldung|rappel|devolución de llamada|richiamata automatica|terugbellen|"
                                  "retorno de chamada|tel. de resposta"},
    {Role::Phone, "", "Radio phone", "radio phone|radio téléphone|radioteléfono|radiotelefono|radiotelefoon|radiofone|"
                                     "radiotelefone"},
    {Role::Phone, "", "ISDN", "isdn|rnis|rdis"},
    {Role::Phone, "", "Telex", "telex|télex"},
    {Role::Phone, "", "TTY/TDD phone", "tty/tdd phone|telefon für hörbehinderte|téléphone tdd/tty|número de teletipo|"
                                       "telefono tty/tdd|teksttelefoon|telefone tty/tdd"},
    // The business address.
    {Role::Street, "WORK", "", "work address|business street|straße geschäftlich|rue (bureau)|calle del trabajo|via (uff.)|"
                               "werkadres, straat|rua do endereço comercial|rua da empresa|"
                               "ulica (służbowy)|ulice (zaměstnání)|улица (раб. адрес)"},
    {Role::Street2, "WORK", "", "work address 2|business street 2|straße geschäftlich 2|rue (bureau) 2|calle del trabajo 2|"
                                "via (uff.) 2|werkadres 2, straat|rua do endereço comercial 2|rua da empresa 2"},
    {Role::Street3, "WORK", "", "business street 3|straße geschäftlich 3|rue (bureau) 3|calle del trabajo 3|via (uff.) 3|"
                                "werkadres 3, straat|rua do endereço comercial 3|rua da empresa 3"},
    {Role::City, "WORK", "", "work city|business city|ort geschäftlich|ville (bureau)|ciudad de trabajo|città (uff.)|"
                             "werkadres, plaats|localidade da empresa|"
                             "miejscowość (służbowy)|město (zaměstnání)|город (раб. адрес)"},
    {Role::Region, "WORK", "", "work state|business state|region geschäftlich|dép/région (bureau)|"
                               "provincia o estado de trabajo|provincia (uff.)|werkadres, provincie|distrito da empresa|"
                               "województwo (służbowy)|область (раб. адрес)"},
    {Role::Code, "WORK", "", "work zipcode|business postal code|postleitzahl geschäftlich|code postal (bureau)|"
                             "código postal del trabajo|cap (uff.)|werkadres, postcode|código postal da empresa|"
                             "kod pocztowy (służbowy)|psč (zaměstnání)|индекс (раб. адрес)"},
    {Role::Country, "WORK", "", "work country|business country|business country/region|land/region geschäftlich|"
                                "pays/région (bureau)|país o región del trabajo|paese (uff.)|land/regio (werk)|"
                                "país/região da empresa|"
                                "kraj/region (służbowy)|země (zaměstnání)|страна или регион (раб. адрес)"},
    {Role::PoBox, "WORK", "", "business po box|business address po box|postfach geschäftlich|b.p. professionnelle|"
                              "apartado postal de la dirección del trabajo|indirizzo (uff.) - casella postale|"
                              "werkadres, postbusnummer|caixa postal do endereço comercial|apartado da empresa"},
    // The home address.
    {Role::Street, "HOME", "", "home address|home street|straße privat|rue (domicile)|via (ab.)|huisadres, straat|"
                               "endereço residencial|rua da residência|"
                               "ulica (domowy)|ulice (domů)|улица (дом. адрес)"},
    {Role::Street2, "HOME", "", "home address 2|home street 2|straße privat 2|rue (domicile) 2|via (ab.) 2|"
                                "huisadres, straat 2|endereço residencial 2|rua da residência (2)"},
    {Role::Street3, "HOME", "", "home street 3|straße privat 3|rue (domicile) 3|via (ab.) 3|huisadres, straat 3|"
                                "endereço residencial 3|rua da residência (3)"},
    {Role::City, "HOME", "", "home city|ort privat|ville (domicile)|città (ab.)|huisadres, plaats|"
                             "cidade do endereço residencial|localidade da residência|"
                             "miejscowość (domowy)|město (domů)|город (дом. адрес)"},
    {Role::Region, "HOME", "", "home state|bundesland/kanton privat|dép/région (domicile)|provincia (ab.)|"
                               "huisadres, provincie|estado|distrito da residência"},
    {Role::Code, "HOME", "", "home zipcode|home postal code|postleitzahl privat|code postal (domicile)|cap (ab.)|"
                             "huisadres, postcode|cep do endereço residencial|código postal da residência|"
                             "kod pocztowy (domowy)|psč (domů)|индекс (дом. адрес)"},
    {Role::Country, "HOME", "", "home country|home country/region|land/region privat|pays/région (domicile)|"
                                "país o región del domicilio|paese (ab.)|land/regio (thuis)|país/região de residência|"
                                "país da residência/região|"
                                "kraj/region (domowy)|země (domů)|страна или регион (дом. адрес)"},
    {Role::PoBox, "HOME", "", "home po box|home address po box|postfach privat|boîte postale du domicile|"
                              "apartado postal de la dirección personal|indirizzo (ab.) - casella postale|"
                              "huisadres, postbusnummer|caixa postal do endereço residencial|apartado da residência"},
    // A further address.
    {Role::Street, "OTHER", "", "other street|weitere straße|rue (autre)|otra calle|altra via|ander adres, straat|"
                                "outro endereço|rua do outro endereço"},
    {Role::Street2, "OTHER", "", "other street 2|weitere straße 2|rue (autre) 2|otra calle 2|altra via 2|"
                                 "ander adres, straat 2|outro endereço 2|rua do outro endereço 2"},
    {Role::Street3, "OTHER", "", "other street 3|weitere straße 3|rue (autre) 3|otra calle 3|altra via 3|"
                                 "ander adres, straat 3|outro endereço 3|rua do outro endereço 3"},
    {Role::City, "OTHER", "", "other city|weiterer ort|ville (autre)|otra ciudad|altra città|ander adres, plaats|cidade|"
                              "localidade do outro endereço"},
    {Role::Region, "OTHER", "", "other state|weiteres/r bundesland/kanton|dép/région (autre)|otra provincia o estado|"
                                "altra provincia|ander adres, provincie|outro estado|distrito do outro endereço"},
    {Role::Code, "OTHER", "", "other postal code|weitere postleitzahl|code postal (autre)|otro código postal|altro cap|"
                              "ander adres, postcode|cep|código postal do outro endereço"},
    {Role::Country, "OTHER", "", "other country|other country/region|weiteres/e land/region|pays/région (autre)|"
                                 "otro país o región|altro paese|land/regio (anders)|outro país/região"},
    {Role::PoBox, "OTHER", "", "other po box|other address po box|weiteres postfach|autre boîte postale|"
                               "otro apartado postal|altro indirizzo - casella postale|ander adres, postbusnummer|"
                               "caixa postal de outro endereço|apartado do outro endereço"},
    // The rest.
    {Role::Notes, "", "", "notes|notizen|notities|anotações|notas|"
                          "notatki|poznámky|заметки"},
    {Role::Categories, "", "", "categories|kategorien|catégories|categorías|categorie|categorieën|categorias|"
                               "kategorie|категории"},
    {Role::Groups, "", "", "group membership|labels"},
    {Role::Birthday, "", "", "birthday|geburtstag|anniversaire|compleanno|verjaardag|data de nascimento|"
                             "urodziny|narozeniny|день рождения"},
    {Role::Anniversary, "", "", "anniversary|jahrestag|anniversaire de mariage ou fête|anniversario|speciale datum|"
                                "datas especiais|aniversário"},
    {Role::BirthYear, "", "", "birth year"},
    {Role::BirthMonth, "", "", "birth month"},
    {Role::BirthDay, "", "", "birth day"},
    {Role::WebPage, "", "", "web page|web page 1|web page 2|webseite|page web|página web|pagina web|webpagina|"
                            "página da web|página na web"},
    {Role::Gender, "", "", "gender|geschlecht|sexe|género|sesso|geslacht|sexo"},
};

// What Outlook writes in Gender for a contact whose gender nobody gave, in the languages above.
const char kUnsetGender[] = "unspecified|nicht angegeben|non spécifié|no especificado|non specificato|niet opgegeven|"
                            "não especificado";

// A column's name as the tables hold it: lower case, blanks (no-break spaces among them) at
// the ends left out and runs of them made one.
QString HeaderKey(const QString& header)
{
    // File headers and the names of --columns go through this as well as table lookups, so both
    // sides of a comparison have the same form: "  Work   Phone " becomes "work phone".
    return header.simplified().toLower();
}

// Built on the first call and kept for the life of the program, so ColumnFor can be asked many
// times while delimiters and code pages are tried. The reference stays valid for callers that hold
// an iterator into it.
const QHash<QString, Column>& KnownColumns()
{
    static const QHash<QString, Column> known = [] {
        QHash<QString, Column> table;
        for (const Known& k : kColumns) {
            for (const QString& name : QString::fromUtf8(k.names).split(u'|'))
                table.insert(name, Column{k.role, QString::fromLatin1(k.kind), QString::fromLatin1(k.label), true});
        }
        return table;
    }();
    return known;
}

// Google's numbered groups: "E-mail 1 - Value", "Phone 2 - Type", "Address 1 - City",
// "Organization 1 - Name", "Website 1 - Value".
const QRegularExpression& GroupColumn()
{
    // The three captures are the group's noun, its number and the part after the dash. "phone 2 -
    // type" gives "phone", "2" and "type"; ColumnFor joins the first two into the key that ties a
    // type to its value.
    static const QRegularExpression re(
        QStringLiteral("^(e-mail|phone|address|organization|website) (\\d+) - (.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Looks the name up in the table first and tries Google's numbered pattern only after that.
// "Business Fax" comes from the table as a phone of kind "WORK,FAX"; "Phone 2 - Value" matches the
// pattern and becomes a phone of kind "phone 2"; "Shoe size" matches neither and comes back as not
// known.
Column ColumnFor(const QString& header)
{
    const QString name = HeaderKey(header);
    if (const auto it = KnownColumns().constFind(name); it != KnownColumns().constEnd())
        return *it;
    Column c;
    const QRegularExpressionMatch m = GroupColumn().match(name);
    if (!m.hasMatch())
        return c;
    const QString what = m.captured(1);
    const QString part = m.captured(3);
    // The blank between noun and number is what Read tests to tell a group from a list of types,
    // and the number keeps the values of "phone 1" and "phone 2" apart.
    c.kind = what + u' ' + m.captured(2);
    c.known = true;
    if (part == QLatin1String("type") || part == QLatin1String("label")) {
        // An organization's type has no value it could describe in a card, so it is dropped. For
        // the other nouns the text waits under its group until the row has been read.
        c.role = what == QLatin1String("organization") ? Role::None : Role::GroupType;
    } else if (what == QLatin1String("e-mail")) {
        // Other parts of an e-mail, phone or website group keep known set with no role, so their
        // text is dropped and not kept as an extra.
        c.role = part == QLatin1String("value") ? Role::Email : Role::None;
    } else if (what == QLatin1String("phone")) {
        c.role = part == QLatin1String("value") ? Role::Phone : Role::None;
    } else if (what == QLatin1String("website")) {
        c.role = part == QLatin1String("value") ? Role::WebPage : Role::None;
    } else if (what == QLatin1String("organization")) {
        // Only these parts of an organization have a place in a card. Unlike the groups above, any
        // other part resets known to false below, so its values survive under the full header
        // name.
        static const QHash<QString, Role> kParts = {
            {QStringLiteral("name"), Role::Company},
            {QStringLiteral("department"), Role::Department},
            {QStringLiteral("title"), Role::Title},
        };
        c.role = kParts.value(part, Role::None);
        c.known = kParts.contains(part);
    } else {
        // The same rule as for organizations: a part missing from this list is kept under its
        // header name. The roles are those of the named address columns, so both kinds of file
        // fill the same AddressParts in Read.
        static const QHash<QString, Role> kParts = {
            {QStringLiteral("formatted"), Role::Formatted}, {QStringLiteral("street"), Role::Street},
            {QStringLiteral("city"), Role::City},           {QStringLiteral("po box"), Role::PoBox},
            {QStringLiteral("region"), Role::Region},       {QStringLiteral("postal code"), Role::Code},
            {QStringLiteral("country"), Role::Country},     {QStringLiteral("extended address"), Role::Extended},
        };
        c.role = kParts.value(part, Role::None);
        c.known = kParts.contains(part);
    }
    return c;
}

// The names of the fields in --columns, in RecordField's order, and the column each one makes:
// an address column holds the whole address; a phone is the preferred one of its type, which
// the mapping puts into its box.
struct FieldColumn {
    // The name is what the user types before "=", and role with kind make up the Column that Read
    // puts in place of the one ColumnFor would have given.
    const char* name;
    Role role;
    const char* kind;
};
// The order is part of the contract. ParseColumns turns a position here into a RecordField, and
// Read uses a RecordField as an index here, so a row moved on its own would send one field's
// column into another field.
const FieldColumn kFieldColumns[] = {
    {"last", Role::Last, ""},
    {"first", Role::First, ""},
    {"company", Role::Company, ""},
    {"business", Role::Formatted, "WORK"},
    {"home", Role::Formatted, "HOME"},
    {"class", Role::Categories, ""},
    {"phone1", Role::Phone, "WORK,PREF"},
    {"phone2", Role::Phone, "HOME,PREF"},
    {"fax", Role::Phone, "FAX,PREF"},
    {"email", Role::Email, "PREF"},
    {"notes", Role::Notes, ""},
};
// Catches a row added or left out, but not two rows exchanged: the count stays right then, and the
// order has to be kept by hand.
static_assert(std::size(kFieldColumns) == size_t(Csv::RecordField::Notes) + 1);

// The value Outlook writes for nothing: a date of zeros ("0/0/00", "00.00.00", "0.0.00"),
// its date for none (1 January 4501) or the first day its dates can hold (1 January 1601),
// and "Unspecified" for a gender.
bool IsUnset(Role role, const QString& field)
{
    // Compared through HeaderKey, so "Unspecified" and " unspecified " both count as unset. The
    // entries of kUnsetGender must be in lower case for this to match.
    if (role == Role::Gender) {
        static const QStringList kUnset = QString::fromUtf8(kUnsetGender).split(u'|');
        return kUnset.contains(HeaderKey(field));
    }
    if (role != Role::Birthday && role != Role::Anniversary)
        return false;
    const QString date = field.trimmed();
    // Only digits with blanks, dots, slashes or hyphens between them are judged. A date with a
    // month's name in it, such as "14 July 1980", does not match and is kept as a real value.
    static const QRegularExpression kNumeric(QStringLiteral("^\\d+([ ./-]+\\d+)*$"));
    if (!kNumeric.match(date).hasMatch())
        return false;
    static const QRegularExpression kNumber(QStringLiteral("\\d+"));
    // Stays true only while each number read so far is 0. "0/0/00" ends as unset; in "14.07.1980"
    // the 14 already clears it; "1/1/4501" returns early at its last number, whatever the order of
    // day, month and year.
    bool zeros = true;
    for (const QRegularExpressionMatch& n : kNumber.globalMatch(date)) {
        const int value = n.captured().toInt();
        if (value == 4501 || value == 1601)
            return true;
        zeros = zeros && value == 0;
    }
    return zeros;
}

// The test for taking a file as contacts when no columns were named: Read goes on only if at least
// one header has one of these roles. Phones, addresses and notes alone are not enough.
bool NamesAContact(Role role)
{
    return role == Role::Last || role == Role::First || role == Role::Display || role == Role::Company
        || role == Role::Email;
}

// Google writes several values of one group into one field: "a@x.org ::: b@y.org".
QStringList GoogleValues(const QString& field)
{
    // A field without the separator comes back as a list of one. Pieces keep the blanks at their
    // ends, and blank pieces are left out, so a caller that needs trimmed text must trim it, as
    // the groups in Read do.
    QStringList values;
    for (const QString& v : field.split(QStringLiteral(" ::: "), Qt::SkipEmptyParts)) {
        if (!v.trimmed().isEmpty())
            values.append(v);
    }
    return values;
}

// A Google type ("* Work", "Mobile", "Work Fax", "Custom text"): the types it names, the
// star for the primary value, else the text as the label.
void ApplyGroupType(const QString& type, CardValue* value)
{
    // Adds to the value and leaves its text alone. "* Work Fax" sets the preference and adds WORK
    // and FAX; "Boat" adds no type and becomes the label in its own spelling; an empty type
    // changes nothing.
    QString text = type.trimmed();
    if (text.startsWith(QLatin1String("* "))) {
        // The star has to come off before the lookup, or "* Mobile" would miss "mobile" and end up
        // as a label.
        value->pref = 1;
        text = text.mid(2).trimmed();
    }
    const QString lower = text.toLower();
    static const QHash<QString, QStringList> kTypes = {
        {QStringLiteral("work"), {QStringLiteral("WORK")}},
        {QStringLiteral("home"), {QStringLiteral("HOME")}},
        {QStringLiteral("mobile"), {QStringLiteral("CELL")}},
        {QStringLiteral("pager"), {QStringLiteral("PAGER")}},
        {QStringLiteral("work fax"), {QStringLiteral("WORK"), QStringLiteral("FAX")}},
        {QStringLiteral("home fax"), {QStringLiteral("HOME"), QStringLiteral("FAX")}},
        {QStringLiteral("fax"), {QStringLiteral("FAX")}},
    };
    if (kTypes.contains(lower))
        value->types += kTypes.value(lower);
    else if (!text.isEmpty())
        value->label = text;
}

// The line of the columns, after Excel's "sep=;" when that names the delimiter on a line of
// its own before them.
struct Header {
    // HeaderOf fills this for one reading of the text. Read uses the length and the delimiter,
    // CodePageText only the count of known columns.
    qsizetype sepLength = 0;  // of the "sep=" line, its line end included
    QChar delimiter;
    int known = 0;  // the columns known under the delimiter
};

// The delimiter the first line reads best with: the one a "sep=" line names, else the most
// columns known (or named in --columns), then the most fields; a comma when nothing tells
// them apart.
template <typename IsKnown>
Header HeaderOf(const QString& text, const IsKnown& known)
{
    Header head;
    // Matches only at the very start of the text, with either kind of line end or none. For
    // "sep=;" with CR and LF after it the match is 7 characters long, and that is how much Read
    // cuts off before parsing.
    static const QRegularExpression kSep(QStringLiteral("^sep=([,;\\t|])\\r?(\\n|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The order settles ties, so the comma has to come first. The vertical bar is never guessed;
    // it is used only when a "sep=" line names it.
    QList<QChar> delimiters = {u',', u';', u'\t'};
    if (const QRegularExpressionMatch m = kSep.match(text); m.hasMatch()) {
        head.sepLength = m.capturedLength();
        // With a single candidate left the scoring below cannot overrule the line: even a score of
        // no known columns beats the starting value.
        delimiters = {m.captured(1).front()};
    }
    const QString rest = text.mid(head.sepLength);
    // Without a line feed indexOf gives -1, and left then returns the whole text, so a file of one
    // unfinished line is scored as well.
    const QString firstLine = rest.left(rest.indexOf(u'\n'));
    // Pairs compare by their first member and then by the second: known columns decide, and the
    // number of fields only breaks a tie. Starting at -1 lets the first delimiter win even with
    // nothing known, so the head never leaves here without a delimiter.
    std::pair<int, qsizetype> bestScore(-1, 0);
    for (QChar d : std::as_const(delimiters)) {
        const QStringList header = Csv::Parse(firstLine, d).value(0);
        const std::pair<int, qsizetype> score(int(std::count_if(header.begin(), header.end(), known)), header.size());
        // Strictly greater, so an equal score keeps the earlier delimiter. For "First Name;Last
        // Name;Company" the comma scores 0 known and 1 field, the semicolon 3 known and 3 fields,
        // and the tab 0 and 1 again; the semicolon stays.
        if (score > bestScore) {
            head.delimiter = d;
            head.known = score.first;
            bestScore = score;
        }
    }
    return head;
}

// The code pages Outlook writes its CSV in, that of its user's Windows: Western European
// first, which the other programs' exports that are not UTF-8 use too, then Central European
// (Polish, Czech, Hungarian), Cyrillic, Greek and Turkish.
const char* const kCodePages[] = {"windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254"};

QString DecodeCodePage(QByteArrayView bytes, const char* page)
{
    // Windows-1252 through the store's own table, as the program read such files before.
    if (qstrcmp(page, kCodePages[0]) == 0)
        return Cp1252::Decode(bytes);
    // When the decoder gives no text for a page, the bytes are read as Windows-1252, so the caller
    // gets text in each case and needs no error path.
    return Charsets::Decode(bytes, page).value_or(Cp1252::Decode(bytes));
}

// Text that is not UTF-8, in the first code page under which its first line names the most
// known columns: a Polish "Imię" reads as "Imiê" in Windows-1252, a Russian "Имя" as "Èìÿ",
// while "Firma" or "E-mail" read alike in all of them. Windows-1252 when no page names more
// columns than it, as for a file whose names are all plain ASCII.
template <typename IsKnown>
QString CodePageText(const QByteArray& bytes, const IsKnown& known)
{
    // The "sep=" line and the columns' line; each page keeps ASCII, and with it the line feed.
    const qsizetype first = bytes.indexOf('\n');
    // Two lines are enough to judge a page, since the columns stand on the first line or, after a
    // "sep=" line, on the second. A file with fewer line feeds is tried as a whole. This saves
    // decoding all of a large file once for each page.
    const qsizetype second = first < 0 ? -1 : bytes.indexOf('\n', first + 1);
    const QByteArrayView head = QByteArrayView(bytes).first(second < 0 ? bytes.size() : second);
    const char* best = kCodePages[0];
    // Starting at 0 means a page must name at least one known column to replace the default, and
    // the comparison below lets a later page win only with more of them.
    int bestKnown = 0;
    for (const char* page : kCodePages) {
        // HeaderOf picks the best delimiter for each page separately. "Imię;Nazwisko;Firma" saved
        // in Windows-1250 counts 2 known columns when read as Windows-1252, because the first name
        // is garbled, and 3 as Windows-1250, so the second page is taken.
        const int k = HeaderOf(DecodeCodePage(head, page), known).known;
        if (k > bestKnown)
            best = page, bestKnown = k;
    }
    return DecodeCodePage(bytes, best);
}

// Whether the rows look like a table of columns at all, as against a letter or a picture:
// a first line of at least two names, none a control character or a paragraph, and among
// the next rows one of as many fields, or none.
bool LooksLikeTable(const QList<QStringList>& rows)
{
    // Needs at least one row; Read returns on an empty list before it gets here. The answer only
    // decides whether a file with no contact column gets an error message or is passed over
    // without one.
    const QStringList& header = rows.first();
    qsizetype named = 0;
    for (const QString& h : header) {
        // A quoted header field can hold line breaks, which are control characters here, so a name
        // that runs over several lines rules the table out. Tabs are let through, and 200
        // characters is the longest name accepted.
        if (h.size() > 200 || std::any_of(h.begin(), h.end(), [](QChar c) { return c < u' ' && c != u'\t'; }))
            return false;
        named += h.trimmed().isEmpty() ? 0 : 1;
    }
    if (named < 2)
        return false;
    // Looks at five rows after the header at most, so a long text that is no table is not walked
    // to its end.
    const qsizetype look = std::min<qsizetype>(rows.size(), 6);
    bool rowsFollow = false;
    for (qsizetype r = 1; r < look; ++r) {
        if (rows[r].size() == header.size())
            return true;
        // A blank line parses as a row with one blank field and does not count as a row that
        // follows. A header with only blank lines after it therefore still passes as an empty
        // table, while rows that all differ in length from the header do not.
        rowsFollow = rowsFollow || !(rows[r].size() == 1 && rows[r].first().trimmed().isEmpty());
    }
    return !rowsFollow;
}

// The first line's columns for a message: "Kunde", "Telefon", "Ort".
QString ColumnList(const QStringList& header)
{
    QStringList quoted;
    for (const QString& h : header)
        quoted.append(u'"' + h + u'"');
    return quoted.join(QStringLiteral(", "));
}

// Collects one address while its columns come in, in whatever order they stand in the file. Read
// keeps one for each kind and turns it into text only after the last field of the row.
struct AddressParts {
    QStringList parts = QStringList(7);  // vCard's order
    // Three fixed places, so that "street 2" lands in the second line even when its column stands
    // before the first. They are joined into parts[2] at the row's end, with unused places
    // removed.
    QStringList streets = QStringList(3);
    QString formatted;
    CardValue value;
};

// The columns of each exported row, in file order. The writing code finds them by these exact
// names, partly put together from "Home" or "Work" and an ending such as " City", so a renamed
// entry has to be renamed there too. Columns that nothing fills, such as "Screen Name", are
// written empty. "Primary Email" also has a use in reading: it tells Read not to split categories.
const QStringList kHeader = {
    QStringLiteral("First Name"),    QStringLiteral("Last Name"),      QStringLiteral("Display Name"),
    QStringLiteral("Nickname"),      QStringLiteral("Primary Email"),  QStringLiteral("Secondary Email"),
    QStringLiteral("Screen Name"),   QStringLiteral("Work Phone"),     QStringLiteral("Home Phone"),
    QStringLiteral("Fax Number"),    QStringLiteral("Pager Number"),   QStringLiteral("Mobile Number"),
    QStringLiteral("Home Address"),  QStringLiteral("Home Address 2"), QStringLiteral("Home City"),
    QStringLiteral("Home State"),    QStringLiteral("Home ZipCode"),   QStringLiteral("Home Country"),
    QStringLiteral("Work Address"),  QStringLiteral("Work Address 2"), QStringLiteral("Work City"),
    QStringLiteral("Work State"),    QStringLiteral("Work ZipCode"),   QStringLiteral("Work Country"),
    QStringLiteral("Job Title"),     QStringLiteral("Department"),     QStringLiteral("Organization"),
    QStringLiteral("Web Page 1"),    QStringLiteral("Web Page 2"),     QStringLiteral("Birth Year"),
    QStringLiteral("Birth Month"),   QStringLiteral("Birth Day"),      QStringLiteral("Custom 1"),
    QStringLiteral("Custom 2"),      QStringLiteral("Custom 3"),       QStringLiteral("Custom 4"),
    QStringLiteral("Notes"),         QStringLiteral("Categories"),
};

// The field's text as Quoted gives it between its quotes: each quote doubled.
void AppendQuotedText(QString& out, const QString& field)
{
    // Copies up to and including each quote and then adds the second one, straight into the output
    // and without a copy of the field. The text a"b is appended as a, two quotes, b.
    qsizetype from = 0;
    for (qsizetype quote = field.indexOf(u'"'); quote >= 0; quote = field.indexOf(u'"', from)) {
        out.append(QStringView(field).sliced(from, quote + 1 - from)).append(u'"');
        from = quote + 1;
    }
    out.append(QStringView(field).sliced(from));
}

}  // namespace

namespace Csv {

// Reads character by character with two flags: whether it is inside quotes, and whether the
// current field is still untouched. Delimiters and line ends inside quotes are plain text. Nothing
// is rejected: an open quote takes in the rest of the text and is reported through unclosed, which
// may be null. An empty line gives a row with one empty field, which callers have to tell from
// data themselves.
QList<QStringList> Parse(const QString& text, QChar delimiter, bool* unclosed)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside quotes
    bool fieldStart = true;  // nothing of the field read yet
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one. The step over the second keeps
                // it from being read as the closing quote in the next round.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as its first character, so 5" pipe keeps its quote as
        // text. Characters after a closing quote are added to the same field, since the flag for a
        // new field is already cleared.
        if (c == u'"' && fieldStart) {
            quoted = true;
            // Marks the field as begun even if nothing is inside the quotes. Without it a text
            // that ends in an empty quoted field would lose that last field's row when the field
            // stands alone.
            fieldStart = false;
        } else if (c == delimiter) {
            row.append(field);
            field.clear();
            fieldStart = true;
        } else if (c == u'\r' || c == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            fieldStart = true;
            // CR and LF together are one line end. Without this step the LF would end a second,
            // empty row after each line of a file with Windows line ends.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (unclosed)
        *unclosed = quoted;
    // Adds the last row when the text does not end with a line end. After "a,b" and a line end
    // both conditions are false and no empty row follows; after "a," the row already holds "a", so
    // the empty last field is added too.
    if (!fieldStart || !row.isEmpty())
        rows.append(row << field);
    return rows;
}

// Puts quotes around each field, needed or not, so a reader never has to guess about delimiters,
// line ends or blanks at the ends. An empty field becomes two quotes.
QString Quoted(const QString& field)
{
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// Reads items of the form FIELD=COLUMN with commas between them, for example:
// last=Nachname,first="Name, given". Field names may be in any case. The result is handed over
// only when the whole text is right; on any failure columns is empty, error holds the message and
// false is returned, so error must not be null.
bool ParseColumns(const QString& text, Columns* columns, QString* error)
{
    columns->clear();
    Columns found;
    const QString fields = QStringLiteral("last, first, company, business, home, class, phone1, phone2, fax, email, notes");
    if (text.trimmed().isEmpty()) {
        *error = QStringLiteral("--columns names no field; the fields are %1.").arg(fields);
        return false;
    }
    const qsizetype n = text.size();
    // Running up to and including n makes a comma at the end an error: in "last=A," the round
    // after the comma starts at n, finds no "=" and reports an empty item. Without that comma the
    // item ends at n, and the step past it ends the loop.
    for (qsizetype i = 0; i <= n; ++i) {  // each item, i past the comma before it
        const qsizetype from = i;
        while (i < n && text[i] != u'=' && text[i] != u',')
            ++i;
        const QString field = text.sliced(from, i - from).trimmed().toLower();
        // Reached when a comma or the end comes before any "=". The message quotes the item as it
        // was typed, not the trimmed and lowered field name.
        if (i == n || text[i] == u',') {
            *error = QStringLiteral("--columns: \"%1\" is not FIELD=COLUMN; the fields are %2.")
                         .arg(text.sliced(from, i - from), fields);
            return false;
        }
        ++i;
        while (i < n && text[i] == u' ')
            ++i;
        QString column;
        // Quotes are needed only for a column whose name holds a comma or starts with a quote. An
        // unquoted name runs to the next comma and may itself contain "=", since only the first
        // one of an item separates.
        if (i < n && text[i] == u'"') {
            // A quoted name may hold commas; a quote in it is doubled.
            for (++i;; ++i) {
                if (i == n) {
                    *error = QStringLiteral("--columns: the quote of %1's column is not closed.").arg(field);
                    return false;
                }
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"')
                        ++i;
                    else
                        break;
                }
                column += text[i];
            }
            // Leaves i on the comma after the closing quote or at the end, the same place the
            // unquoted branch leaves it, so the loop's own step moves on to the next item in both
            // cases.
            for (++i; i < n && text[i] == u' ';)
                ++i;
            if (i < n && text[i] != u',') {
                *error = QStringLiteral("--columns: text follows the quoted column of %1.").arg(field);
                return false;
            }
        } else {
            const qsizetype comma = text.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            column = text.sliced(i, end - i).trimmed();
            i = end;
        }
        // The position found here becomes the RecordField further down, which is why kFieldColumns
        // must keep the enum's order.
        const auto known = std::find_if(std::begin(kFieldColumns), std::end(kFieldColumns),
                                        [&](const FieldColumn& f) { return field == QLatin1String(f.name); });
        if (known == std::end(kFieldColumns)) {
            *error = QStringLiteral("--columns: \"%1\" is not a field; the fields are %2.").arg(field, fields);
            return false;
        }
        if (column.trimmed().isEmpty()) {
            *error = QStringLiteral("--columns: %1 names no column.").arg(field);
            return false;
        }
        // emplace leaves an existing entry alone and reports that it did so; that is how a field
        // given twice is noticed without a search of its own.
        if (!found.emplace(RecordField(known - std::begin(kFieldColumns)), column).second) {
            *error = QStringLiteral("--columns: %1 is named twice; each field takes one column.").arg(field);
            return false;
        }
    }
    *columns = std::move(found);
    return true;
}

// Works in fixed steps: bytes to text, delimiter, rows, a role for each column, then one card for
// each row. The result's ok is set only at the very end. A return before that carries an error
// when the file looks like a table that cannot be matched, or neither when it is empty or no table
// at all. Rows of uneven length and an open quote are only reported in messages, and their cards
// are still made.
Table Read(const QByteArray& bytes, const QString& fileName, const Columns& named)
{
    Table table;
    // The user's names in compared form, made once, since the test below runs for each header
    // under each delimiter and perhaps under each code page.
    QStringList namedKeys;
    for (const auto& [field, column] : named)
        namedKeys.append(HeaderKey(column));
    // What counts as a known column while delimiter and code page are being chosen. With --columns
    // only the user's names count, so a file with none of the built-in names can still have its
    // delimiter and page found.
    const auto known = [&](const QString& h) {
        return named.empty() ? ColumnFor(h).known : namedKeys.contains(HeaderKey(h));
    };
    // A byte order mark says UTF-8 (or UTF-16, which WithoutBom makes UTF-8) however the
    // bytes after it read.
    const QByteArray plain = TextBytes::WithoutBom(bytes);
    // The mark is noticed by the change in size after it was taken off. It has to be remembered
    // because it decides the encoding even if the rest fails the UTF-8 test.
    const bool bom = plain.size() != bytes.size();
    // Plain ASCII passes as UTF-8 too, so the search through code pages runs only for bytes that
    // cannot be UTF-8 and carry no mark.
    QString text = bom || TextBytes::IsUtf8(plain) ? TextBytes::Decode(plain) : CodePageText(plain, known);
    const Header head = HeaderOf(text, known);
    // The "sep=" line has to go before parsing, or it would be taken for the header. Row numbers
    // in messages therefore count from the line of the columns.
    text.remove(0, head.sepLength);
    const QChar delimiter = head.delimiter;
    bool unclosed = false;
    const QList<QStringList> rows = Parse(text, delimiter, &unclosed);
    if (rows.isEmpty())
        return table;
    const QStringList& header = rows.first();
    QList<Column> columns;
    if (named.empty()) {
        // Without --columns each header is looked up, and one column that can name a contact is
        // enough to go on.
        bool namesAContact = false;
        for (const QString& h : header) {
            columns.append(ColumnFor(h));
            namesAContact = namesAContact || NamesAContact(columns.last().role);
        }
        if (!namesAContact) {
            // Only something that looks like a table gets the message with its column names and
            // the hint at --columns. Any other text returns with no error, so the caller can tell
            // "not a CSV file" from "a CSV file we cannot match".
            if (LooksLikeTable(rows))
                table.error = QStringLiteral("%1 is a CSV file whose columns this program does not know: %2. "
                                             "kro_phon_import reads it with --columns, which names the column of each "
                                             "field (for example --columns last=Nachname,first=Vorname,phone1=Telefon).")
                                  .arg(fileName, ColumnList(header));
            return table;
        }
    } else {
        // The named columns fill their fields; every other one is kept by its name.
        columns = QList<Column>(header.size());
        // The list starts with a default Column for each header, so a column the user did not name
        // is unknown even if the built-in table has its name. A file with "Telefon" named for
        // phone1 keeps a "Company" column as an extra, not as the company.
        for (const auto& [field, column] : named) {
            // Compared through a key of its own: a lambda may not capture a structured binding
            // before C++20's rules, which clang 14 (make fuzz) does not have.
            const QString wanted = HeaderKey(column);
            // Takes the first header that matches when a name occurs twice. The difference of the
            // iterators is the column's index, or the header's size when nothing was found.
            const qsizetype at = std::find_if(header.begin(), header.end(),
                                              [&wanted](const QString& h) { return HeaderKey(h) == wanted; })
                               - header.begin();
            const FieldColumn& f = kFieldColumns[int(field)];
            // One missing column stops the whole reading, so a mistyped name does not lead to an
            // import that lacks a field without notice. The message lists the columns the file
            // does have.
            if (at == header.size()) {
                table.error = QStringLiteral("%1 has no column \"%2\" (--columns %3=%2); its columns are %4.")
                                  .arg(fileName, column, QLatin1String(f.name), ColumnList(header));
                return table;
            }
            columns[at] = Column{f.role, QString::fromLatin1(f.kind), QString(), true};
        }
    }
    // Outlook separates its categories with ";"; Thunderbird's columns, which our export
    // uses, have one class in the field, and so has a column named for the class.
    const bool splitCategories = named.empty() && !header.contains(QStringLiteral("Primary Email"), Qt::CaseInsensitive);
    // The label a column read for no field gives its values.
    auto keptLabel = [&](qsizetype i) {
        // A header that is blank still needs a label for its values: the third column without a
        // name gives "Column 3", counted from one as a user would.
        const QString h = header[i].simplified();
        return h.isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : h;
    };

    // Records which unknown columns held text in some row, so that the closing message names those
    // and not the empty ones.
    QList<bool> keptHasValue(columns.size(), false);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (row.size() == 1 && row.first().trimmed().isEmpty())
            continue;  // a blank line
        // A mismatch is reported but does not drop the row. The loop over the fields stops at the
        // shorter of the two lengths: missing fields stay empty and surplus ones are ignored. The
        // row number counts parsed rows with the header as 1, so a field with line breaks in it
        // does not shift it.
        if (row.size() != header.size()) {
            QString message = QStringLiteral("Row %1 has %2 fields, the first line %3")
                                  .arg(r + 1).arg(row.size()).arg(header.size());
            if (row.size() > header.size())
                message += QStringLiteral("; the last %1 are not read").arg(row.size() - header.size());
            table.messages.append(message + u'.');
        }
        Card card;
        // Keyed by kind: "WORK", "HOME", "OTHER" or a group such as "address 1". The map is
        // sorted, so a card gets its addresses in the order of these keys and not in that of the
        // file's columns.
        std::map<QString, AddressParts> addresses;
        // The type text of each Google group in this row, keyed like the kind of its value
        // columns, for instance "phone 1" with "* Mobile". It is applied once all fields are read.
        QHash<QString, QString> groupTypes;
        // Year, month and day from three separate columns, in that order whatever the order in the
        // file, joined into one birthday after the row.
        QStringList birth(3);
        // Phones and e-mails wait for the row's end: Google's types may come after the values.
        QList<std::tuple<Role, QString, CardValue>> pending;
        for (qsizetype i = 0; i < columns.size() && i < row.size(); ++i) {
            const QString& field = row[i];
            const Column& column = columns[i];
            // Placeholders are treated like empty fields before anything else looks at them;
            // otherwise contacts from Outlook would get a birthday of "0/0/00" as a line of their
            // own.
            if (field.isEmpty() || IsUnset(column.role, field))
                continue;
            if (!column.known) {
                if (field.trimmed().isEmpty())
                    continue;
                card.extras.append({keptLabel(i), field});
                keptHasValue[i] = true;
                continue;
            }
            // Tells the two forms of kind apart. For a group the kind is only a key, and the types
            // come later from the group's own type column.
            const bool group = column.kind.contains(u' ');
            // Makes a value with what the column says about it. Kind "FAX,PREF" gives the type FAX
            // and preference 1; kind "WORK,FAX" gives two types and leaves the preference alone; a
            // group's kind adds nothing.
            auto typed = [&](const QString& value) {
                CardValue v;
                v.text = value;
                v.label = column.label;
                for (const QString& t : column.kind.split(u',', Qt::SkipEmptyParts)) {
                    if (t == QLatin1String("PREF"))
                        v.pref = 1;
                    else if (!group)
                        v.types.append(t);
                }
                return v;
            };
            switch (column.role) {
            case Role::None:
                break;
            case Role::Last: card.last = field; break;
            case Role::First: card.first = field; break;
            case Role::Display: card.formatted = field; break;
            case Role::Middle: card.extras.append({QStringLiteral("Middle name"), field}); break;
            case Role::Nickname: card.extras.append({QStringLiteral("Nickname"), field}); break;
            case Role::Prefix: card.extras.append({QStringLiteral("Name prefix"), field}); break;
            case Role::Suffix: card.extras.append({QStringLiteral("Name suffix"), field}); break;
            case Role::Company: card.company = field; break;
            case Role::Department: card.extras.append({QStringLiteral("Department"), field}); break;
            case Role::Title: card.extras.append({QStringLiteral("Title"), field}); break;
            case Role::WebPage: card.extras.append({QStringLiteral("Web page"), field}); break;
            case Role::Birthday: card.extras.append({QStringLiteral("Birthday"), field}); break;
            case Role::Anniversary: card.extras.append({QStringLiteral("Anniversary"), field}); break;
            case Role::Gender: card.extras.append({QStringLiteral("Gender"), field}); break;
            case Role::BirthYear: birth[0] = field; break;
            case Role::BirthMonth: birth[1] = field; break;
            case Role::BirthDay: birth[2] = field; break;
            case Role::Notes: card.note = field; break;
            case Role::Categories:
                // Outlook's "Friends;Clients" becomes two trimmed categories. In a file with a
                // "Primary Email" column, or with --columns, the same text stays one category with
                // its blanks, so a class that has a semicolon in its name comes back whole from
                // our export.
                for (const QString& c : splitCategories ? field.split(u';') : QStringList{field}) {
                    if (!c.trimmed().isEmpty())
                        card.categories.append(splitCategories ? c.trimmed() : c);
                }
                break;
            case Role::Groups:
                for (QString g : GoogleValues(field)) {
                    // Star and blanks go before the comparison, so "* myContacts ::: Friends"
                    // leaves just the category "Friends".
                    g = g.trimmed();
                    if (g.startsWith(QLatin1String("* ")))
                        g = g.mid(2);
                    // Google's own groups, which every contact is in.
                    if (g != QLatin1String("myContacts") && g != QLatin1String("starred"))
                        card.categories.append(g);
                }
                break;
            case Role::GroupType: groupTypes.insert(column.kind, field); break;
            case Role::Email:
            case Role::Phone:
                // Keeps the group's key with each value so the types can be found later. Several
                // values in one Google field all share that key and get the same types; a named
                // column passes an empty key, which no group has.
                for (const QString& v : group ? GoogleValues(field) : QStringList{field})
                    pending.append({column.role, group ? column.kind : QString(), typed(v)});
                break;
            case Role::PoBox: case Role::Extended: case Role::Street: case Role::Street2: case Role::Street3:
            case Role::City: case Role::Region: case Role::Code: case Role::Country: case Role::Formatted: {
                // The first field of a kind creates the entry, and further ones of the same kind
                // add to it. Empty fields were skipped above, so a kind without any text gets no
                // entry.
                AddressParts& a = addresses[column.kind];
                // For the named columns the kind is itself the type. A further address has no type
                // of its own, so "OTHER" gives an empty list. A group's types are left for the end
                // of the row.
                if (!group)
                    a.value.types = column.kind == QLatin1String("OTHER") ? QStringList() : QStringList{column.kind};
                switch (column.role) {
                case Role::PoBox: a.parts[0] = field; break;
                case Role::Extended: a.parts[1] = field; break;
                case Role::Street: a.streets[0] = field; break;
                case Role::Street2: a.streets[1] = field; break;
                case Role::Street3: a.streets[2] = field; break;
                case Role::City: a.parts[3] = field; break;
                case Role::Region: a.parts[4] = field; break;
                case Role::Code: a.parts[5] = field; break;
                case Role::Country: a.parts[6] = field; break;
                default: a.formatted = field; break;
                }
                break;
            }
            }
        }
        // Runs after the last field, so a type is found on whichever side of its value it stood.
        // Phones and e-mails keep the order of their columns, because they were collected in that
        // order.
        for (auto& [role, group, v] : pending) {
            if (groupTypes.contains(group))
                ApplyGroupType(groupTypes.value(group), &v);
            (role == Role::Phone ? card.phones : card.emails).append(v);
        }
        for (auto& [kind, a] : addresses) {
            if (groupTypes.contains(kind))
                ApplyGroupType(groupTypes.value(kind), &a.value);
            // Unused street places go out before the join, so an address with only its first and
            // third line filled gets no blank line between them.
            a.streets.removeAll(QString());
            a.parts[2] = a.streets.join(QStringLiteral("\r\n"));
            // Google's formatted address is the whole address as its owner wrote it.
            a.value.text = a.formatted.trimmed().isEmpty() ? CardMapping::AddressText(a.parts) : CardMapping::CrLf(a.formatted);
            // Parts that hold only blanks can leave an address without text; such an address is
            // not added to the card.
            if (!a.value.text.trimmed().isEmpty())
                card.addresses.append(a.value);
        }
        // Joined as year, month, day: "1980", "7" and "14" give "1980-7-14". The pieces are taken
        // as the file has them, without leading zeros being added.
        if (!birth.join(QString()).trimmed().isEmpty())
            card.extras.append({QStringLiteral("Birthday"), birth.join(u'-')});
        table.cards.append(card);
    }
    QStringList kept;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The headers are listed as the file writes them, while the labels in the cards have their
        // blanks simplified.
        if (keptHasValue[i])
            kept.append(header[i]);
    }
    if (!kept.isEmpty())
        table.messages.append(QStringLiteral("Columns without a field of their own, kept under their names: %1.")
                                  .arg(ColumnList(kept)));
    if (unclosed)
        table.messages.append(QStringLiteral("A quoted field is not closed; it runs to the end of the file."));
    // The only place that reports success. A file with nothing but a header gets here too and
    // gives a table without cards.
    table.ok = true;
    return table;
}

namespace {

// The name must match kHeader exactly, capitals included. A name that is not there gives -1, which
// must not be used as an index into a row.
qsizetype ColumnOf(const char* name)
{
    return kHeader.indexOf(QLatin1String(name));
}

// A row of the record's fields alone, as the program wrote it before cards.
QStringList RecordRow(const ContactRecord& record)
{
    const CardMapping::Fields f = CardMapping::FromRecord(record);
    // Starts with an empty string for each column, so what is not set below is still written as an
    // empty field and each row has as many fields as the header.
    QStringList row(kHeader.size());
    row[ColumnOf("First Name")] = f.first;
    row[ColumnOf("Last Name")] = f.last;
    row[ColumnOf("Display Name")] = TrimBlanks(TrimBlanks(f.first) + u' ' + TrimBlanks(f.last));
    row[ColumnOf("Primary Email")] = f.email;
    // The first phone goes out as the work phone and the second as the home phone, the same
    // pairing as phone1 and phone2 in kFieldColumns.
    row[ColumnOf("Work Phone")] = f.phone1;
    row[ColumnOf("Home Phone")] = f.phone2;
    row[ColumnOf("Fax Number")] = f.fax;
    row[ColumnOf("Home Address")] = f.homeAddress;
    row[ColumnOf("Work Address")] = f.businessAddress;
    row[ColumnOf("Organization")] = f.company;
    row[ColumnOf("Notes")] = f.notes;
    row[ColumnOf("Categories")] = f.klass;
    return row;
}

// Property names in vCard are the same in any case, so "tel" and "TEL" both match.
bool Named(const Vcf::Property& p, const char* name)
{
    return p.name.compare(name, Qt::CaseInsensitive) == 0;
}

// Properties a CSV file has no room for and a reader no use of: the card's frame and maker,
// its keys, Apple's labels (taken with their group), pictures, sounds and keys.
bool LeftOutOfCsv(const Vcf::Property& p)
{
    static const char* const kNames[] = {"PRODID", "REV", "UID", "KIND", "X-ABLABEL", "X-ABADR", "X-ABSHOWAS",
                                         "X-ABUID", "SORT-STRING", "CLIENTPIDMAP", "PHOTO", "LOGO", "SOUND", "KEY",
                                         "SOURCE", "XML", "LANG", "TZ", "GEO", "GENDER", "MEMBER", "RELATED",
                                         "X-ADDRESSBOOKSERVER-KIND", "X-ADDRESSBOOKSERVER-MEMBER"};
    // Extensions are left out as a group except for the four with a label in kLineLabels. An
    // extension that should reach the notes therefore has to be added in both places.
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return Named(p, n); })
        || (p.name.startsWith("X-") && !Named(p, "X-ANNIVERSARY") && !Named(p, "X-SPOUSE")
            && !Named(p, "X-ASSISTANT") && !Named(p, "X-MANAGER"));
}

// The labels the import gives the properties without a field of their own in its notes.
const std::pair<const char*, const char*> kLineLabels[] = {
    {"ROLE", "Role"},     {"ANNIVERSARY", "Anniversary"}, {"X-ANNIVERSARY", "Anniversary"}, {"IMPP", "Chat"},
    {"X-SPOUSE", "Spouse"}, {"X-ASSISTANT", "Assistant"},   {"X-MANAGER", "Manager"},         {"URL", "Web page"},
    {"TITLE", "Title"},   {"NICKNAME", "Nickname"},       {"BDAY", "Birthday"},
};

// A birthday of vCard 4.0 ("1980-07-14", "19800714", "--0714") as year, month and day.
std::optional<std::array<QString, 3>> DateParts(const QString& value)
{
    // Year or "--", then two digits each for month and day, with optional hyphens and an optional
    // time that is dropped. "19800714" and "1980-07-14T00:00" both give 1980, 07, 14. A value with
    // only year and month does not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{4}|--)-?(\\d{2})-?(\\d{2})(T.*)?$"));
    const QRegularExpressionMatch m = re.match(value.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // "--" stands for a birthday without a year and comes back as an empty year: "--0714" gives
    // "", "07", "14".
    return std::array<QString, 3>{m.captured(1) == QLatin1String("--") ? QString() : m.captured(1), m.captured(2),
                                  m.captured(3)};
}

// The row of a card: each value in its column, the values of the record's boxes in the
// columns a reading puts back into the same boxes, the rest as labelled lines after the note.
QStringList CardRow(const Vcf::FullCard& card, const ContactRecord& record)
{
    using CardMapping::Kind;
    // The steps below share the row, the list of note lines and the set of placed properties. Each
    // puts what it can into columns and hands the rest to line(); the notes are put together last,
    // once all lines are known.
    QStringList row(kHeader.size());
    QStringList lines;
    // Blank text adds no line, so callers need not test for it. Line ends within the text become
    // commas, which keeps an address of several lines on a single labelled line.
    const auto line = [&](const QString& label, const QString& text) {
        if (!TrimBlanks(text).isEmpty())
            lines.append(label + QStringLiteral(": ") + TextLines::ReplaceLineEnds(text, u", "));
    };
    // Whether a record's box holds this value. The card's value is first brought into the form the
    // record would store, then both are compared as Windows-1252 bytes, so differences that the
    // encoding itself removes do not count. An empty form never matches; otherwise an empty box
    // would claim a blank value.
    const auto boxHolds = [&](Field field, Kind kind, const QString& value) {
        const QString form = CardMapping::RecordForm(kind, value);
        return !form.isEmpty() && Cp1252::Encode(form) == Cp1252::Encode(record.Trimmed(field));
    };
    const Business business = SplitBusiness(record);
    // The lists hold pointers into card.properties. They stay valid because the card is not
    // changed here, and they also serve as identity: two properties with the same text are still
    // told apart.
    QList<const Vcf::Property*> phones, emails, addresses, urls;
    QStringList categories;
    for (const Vcf::Property& p : card.properties) {
        if (Named(p, "TEL"))
            phones.append(&p);
        else if (Named(p, "EMAIL"))
            emails.append(&p);
        else if (Named(p, "ADR") || Named(p, "LABEL"))
            addresses.append(&p);
        else if (Named(p, "URL"))
            urls.append(&p);
    }

    // The names as written: the import's notes keep a name's further parts.
    if (const Vcf::Property* n = card.First("N")) {
        // The components of N come as last, first, middle, prefix and suffix. value() gives an
        // empty string for one that is missing, so a short N needs no check. The last three have
        // no columns and go to the notes.
        const QStringList parts = n->Components();
        row[ColumnOf("Last Name")] = parts.value(0);
        row[ColumnOf("First Name")] = parts.value(1);
        line(QStringLiteral("Middle name"), parts.value(2).trimmed());
        line(QStringLiteral("Name prefix"), parts.value(3).trimmed());
        line(QStringLiteral("Name suffix"), parts.value(4).trimmed());
    }
    if (const Vcf::Property* fn = card.First("FN"))
        row[ColumnOf("Display Name")] = fn->Text();
    if (const Vcf::Property* org = card.First("ORG")) {
        const QStringList parts = org->Components();
        row[ColumnOf("Organization")] = parts.value(0);
        // The first component of ORG is the company and the rest are units below it. Blank units
        // are skipped, so the department gets no stray commas.
        QStringList units;
        for (const QString& unit : parts.mid(1)) {
            if (!unit.trimmed().isEmpty())
                units.append(unit);
        }
        row[ColumnOf("Department")] = units.join(QStringLiteral(", "));
    }

    // The numbers: a mobile and a pager in their columns, Phone 1's and Phone 2's number as
    // the work and home phone unless it went there, the fax box's number as the fax.
    QSet<const Vcf::Property*> placed;
    // Worked out once for each phone, since the searches below ask for the same values again and
    // again.
    QHash<const Vcf::Property*, CardValue> phoneValues;
    for (const Vcf::Property* p : std::as_const(phones))
        phoneValues.insert(p, CardMapping::ValueOf(card, *p));
    const auto take = [&](const char* column, const Vcf::Property* p) {
        row[ColumnOf(column)] = phoneValues.value(p).text;
        placed.insert(p);
    };
    // Searches in the card's order and passes over numbers that already have a column, so no
    // number is written twice. Returns null when nothing fits, which leaves the column empty.
    const auto firstPhone = [&](const auto& pick) -> const Vcf::Property* {
        for (const Vcf::Property* p : std::as_const(phones)) {
            if (!placed.contains(p) && pick(*p, phoneValues.value(p)))
                return p;
        }
        return nullptr;
    };
    // The test it returns outlives this call, so the field has to be captured by value; the
    // references it also holds are to variables of CardRow.
    const auto inBox = [&](Field field) {
        return [&, field](const Vcf::Property&, const CardValue& v) { return boxHolds(field, Kind::Number, v.text); };
    };
    for (const auto& [kind, column] : {std::pair{"CELL", "Mobile Number"}, std::pair{"PAGER", "Pager Number"}}) {
        // A plain variable for the lambda below to capture, because kind is a structured binding,
        // as explained in Read.
        const char* type = kind;
        const auto isType = [type](const Vcf::Property&, const CardValue& v) { return v.Has(type) && !v.Has("FAX"); };
        const Vcf::Property* p = nullptr;
        // Among several mobiles the one in the Phone 1 box comes first, then the one in Phone 2,
        // and only then the first in the card. With mobiles A and B and B in the Phone 1 box, B
        // gets the column and A goes to the notes; otherwise the number shown in the record would
        // be the one left over.
        for (const Field box : {Field::Phone1, Field::Phone2}) {
            if (!p)
                p = firstPhone([&](const Vcf::Property& q, const CardValue& v) { return isType(q, v) && inBox(box)(q, v); });
        }
        if (!p)
            p = firstPhone(isType);
        if (p)
            take(column, p);
    }
    for (const auto& [field, kind, column] : {std::tuple{Field::Fax, "FAX", "Fax Number"},
                                              std::tuple{Field::Phone1, "WORK", "Work Phone"},
                                              std::tuple{Field::Phone2, "HOME", "Home Phone"}}) {
        const char* type = kind;
        const bool fax = field == Field::Fax;
        // The number in the record's box has priority whatever its type, so a number without a
        // type can still become the work phone. One already written as mobile or pager is skipped
        // by firstPhone.
        const Vcf::Property* p = firstPhone(inBox(field));
        if (!p) {
            // Falls back to the type when the box's number is not in the card or already placed.
            // Fax, mobile and pager numbers are kept out of the two voice columns, so a "WORK,FAX"
            // number does not end up as the work phone; for the fax column FAX alone is enough.
            p = firstPhone([&](const Vcf::Property&, const CardValue& v) {
                return v.Has(type) && (fax || (!v.Has("FAX") && !v.Has("CELL") && !v.Has("PAGER")));
            });
        }
        if (p)
            take(column, p);
    }
    // Whatever found no column goes to the notes under a label made from its types, so no number
    // is lost.
    for (const Vcf::Property* p : std::as_const(phones)) {
        if (!placed.contains(p))
            line(CardMapping::PhoneLabel(phoneValues.value(p)), phoneValues.value(p).text);
    }

    // The e-mail box's address first.
    qsizetype primary = -1;
    // Stops at the first match. primary stays -1 when the box holds none of the card's addresses,
    // and the card's own order is then kept.
    for (qsizetype i = 0; i < emails.size() && primary < 0; ++i) {
        if (boxHolds(Field::Email, Kind::Email, emails[i]->Text()))
            primary = i;
    }
    // An index of 0 needs no move. With the addresses a, b, c and c in the box the order becomes
    // c, a, b: c is the primary, a the secondary, and b becomes a note line.
    if (primary > 0)
        emails.move(primary, 0);
    for (qsizetype i = 0; i < emails.size(); ++i) {
        const CardValue v = CardMapping::ValueOf(card, *emails[i]);
        if (i < 2)
            row[ColumnOf(i == 0 ? "Primary Email" : "Secondary Email")] = v.text;
        else
            line(v.label.isEmpty() ? QStringLiteral("E-mail") : QStringLiteral("E-mail (%1)").arg(v.label), v.text);
    }

    // The addresses in their parts: the street's column holds the lines before the town.
    for (const auto& [type, box, prefix] : {std::tuple{"WORK", business.address, "Work"},
                                            std::tuple{"HOME", record.Trimmed(Field::HomeAddress), "Home"}}) {
        // Two passes: first the address whose stored form equals the record's box, and only if
        // there is none the first one of the right type. Work runs before home, and an address
        // placed there is no longer offered to the second round.
        const Vcf::Property* chosen = nullptr;
        for (const Vcf::Property* p : std::as_const(addresses)) {
            // Compared as in boxHolds, but against text that is already at hand, since the
            // business address is only one part of its box after SplitBusiness.
            const QString form = CardMapping::RecordForm(Kind::Address, CardMapping::ValueOf(card, *p).text);
            if (!chosen && !placed.contains(p) && !box.isEmpty() && Cp1252::Encode(form) == Cp1252::Encode(box))
                chosen = p;
        }
        for (const Vcf::Property* p : std::as_const(addresses)) {
            if (!chosen && !placed.contains(p) && CardMapping::ValueOf(card, *p).Has(type))
                chosen = p;
        }
        if (!chosen)
            continue;
        placed.insert(chosen);
        const QString column = QLatin1String(prefix);
        // A LABEL is one finished text without components, so all of it goes into the street's
        // column and town, state, code and country stay empty.
        if (Named(*chosen, "LABEL")) {
            row[kHeader.indexOf(column + QStringLiteral(" Address"))] = CardMapping::CrLf(chosen->Text());
            continue;
        }
        const QStringList parts = chosen->Components();
        QStringList street;
        // The export has no column for a post office box or an extended address, so both go above
        // the street as lines of their own: "PO Box 12" and "Main St 5" share the address field
        // with a line end between them.
        for (int i : {0, 1}) {
            if (!parts.value(i).trimmed().isEmpty())
                street.append(parts.value(i).trimmed());
        }
        if (!parts.value(2).trimmed().isEmpty())
            street.append(parts.value(2));
        row[kHeader.indexOf(column + QStringLiteral(" Address"))] = CardMapping::CrLf(street.join(QStringLiteral("\r\n")));
        row[kHeader.indexOf(column + QStringLiteral(" City"))] = parts.value(3);
        row[kHeader.indexOf(column + QStringLiteral(" State"))] = parts.value(4);
        row[kHeader.indexOf(column + QStringLiteral(" ZipCode"))] = parts.value(5);
        row[kHeader.indexOf(column + QStringLiteral(" Country"))] = parts.value(6);
    }
    // Further addresses go to the notes as single lines. A label of the card's own comes before
    // the type, and the type before the plain word.
    for (const Vcf::Property* p : std::as_const(addresses)) {
        if (placed.contains(p))
            continue;
        const CardValue v = CardMapping::ValueOf(card, *p);
        const QString label = !v.label.isEmpty() ? v.label
            : v.Has("WORK")                      ? QStringLiteral("Business address")
            : v.Has("HOME")                      ? QStringLiteral("Home address")
                                                 : QStringLiteral("Address");
        line(label, v.text);
    }

    // The class first in its column, the further categories in one line.
    for (const Vcf::Property* p : card.All("CATEGORIES")) {
        for (const QString& c : CardMapping::ListValues(*p)) {
            if (!c.trimmed().isEmpty())
                categories.append(c);
        }
    }
    qsizetype klass = -1;
    for (qsizetype i = 0; i < categories.size() && klass < 0; ++i) {
        // Looks for the category that the record's class box holds, so that this one gets the
        // column even when the card lists it later.
        if (boxHolds(Field::Class, Kind::Category, categories[i]))
            klass = i;
    }
    if (!categories.isEmpty()) {
        // Without a match the first category is taken. The column can hold one only, because Read
        // does not split categories in a file with "Primary Email". With "Friends" and "Clients"
        // and the class "Clients", the column gets "Clients" and the notes "Categories: Friends".
        row[ColumnOf("Categories")] = categories.takeAt(std::max<qsizetype>(klass, 0));
        line(QStringLiteral("Categories"), categories.join(QStringLiteral(", ")));
    }

    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (i < 2)
            row[ColumnOf(i == 0 ? "Web Page 1" : "Web Page 2")] = urls[i]->Text();
    }
    // Each of these has one column, which the first property of its name takes. A second title or
    // nickname fails its flag, falls through to the last branch and becomes a labelled line. So
    // does a birthday that DateParts cannot read.
    bool title = false, nickname = false, birthday = false;
    for (const Vcf::Property& p : card.properties) {
        if (Named(p, "TITLE") && !title) {
            row[ColumnOf("Job Title")] = p.Text();
            title = true;
        } else if (Named(p, "NICKNAME") && !nickname) {
            row[ColumnOf("Nickname")] = p.Text();
            nickname = true;
        } else if (Named(p, "BDAY") && !birthday && DateParts(p.Text())) {
            const std::array<QString, 3> date = *DateParts(p.Text());
            row[ColumnOf("Birth Year")] = date[0];
            row[ColumnOf("Birth Month")] = date[1];
            row[ColumnOf("Birth Day")] = date[2];
            birthday = true;
        } else if (Named(p, "URL")) {
            // Both loops refer to the same elements of card.properties, so the pointer gives the
            // position in urls. The first two already have columns, and the third and later ones
            // become lines.
            if (urls.indexOf(&p) >= 2)
                line(QStringLiteral("Web page"), p.Text());
        } else if (!LeftOutOfCsv(p)) {
            // A property without an entry in kLineLabels writes nothing here. Those that have
            // their columns from earlier steps, such as TEL or NOTE, pass through this loop
            // without effect for that reason.
            for (const auto& [name, label] : kLineLabels) {
                if (Named(p, name))
                    line(QLatin1String(label), p.Text());
            }
        }
    }

    // All the card's notes come first, each on a new line, and the labelled lines follow. This has
    // to stay the last step: a call of line() after it would have no effect on the row.
    QString notes = card.First("NOTE") ? CardMapping::CrLf(card.First("NOTE")->Text()) : QString();
    for (const Vcf::Property* note : card.All("NOTE").mid(1))
        notes += QStringLiteral("\r\n") + CardMapping::CrLf(note->Text());
    for (const QString& l : std::as_const(lines))
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\r\n")) + l;
    row[ColumnOf("Notes")] = notes;
    return row;
}

// Each row is written on its own, so parts of the book are written side by side.
template <typename MakeRow>
QByteArray WriteRows(qsizetype count, const MakeRow& makeRow, bool withHeader = true)
{
    QStringList quotedHeader;
    for (const QString& h : kHeader)
        quotedHeader.append(Quoted(h));
    const QByteArray header = (quotedHeader.join(u',') + QStringLiteral("\r\n")).toUtf8();
    // Each part makes its own string and converts it to UTF-8 itself, so the parts share nothing
    // while they are written. makeRow may be called for several rows at once and must therefore
    // only read what it captures.
    std::vector<QByteArray> parts = RunInParts<QByteArray>(count, [&](qsizetype from, qsizetype to) {
        QString out;
        for (qsizetype i = from; i < to; ++i) {
            const QStringList row = makeRow(i);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (c > 0)
                    out += u',';
                // Fields are written straight into the part's text, with the same result as Quoted
                // but without a string for each field. Each field is quoted, the empty ones too.
                out += u'"';
                AppendQuotedText(out, row[c]);
                out += u'"';
            }
            out += QStringLiteral("\r\n");
        }
        return out.toUtf8();
    });
    // Put in front after the rows are made, so the rows do not depend on it, and an export of no
    // contacts still has its header line. Without it the bytes are rows alone, which can follow an
    // earlier output.
    if (withHeader)
        parts.insert(parts.begin(), header);
    return InParts::Joined(parts);
}

}  // namespace

// For records without cards. The rows have the same columns as those of the other Write, so Read
// treats both kinds of output alike.
QByteArray Write(const QList<ContactRecord>& records)
{
    return WriteRows(records.size(), [&](qsizetype i) { return RecordRow(records[i]); });
}

QByteArray Write(const QList<ExportEntry>& entries, bool withHeader)
{
    return WriteRows(
        entries.size(),
        [&](qsizetype i) {
            // Decides for each entry: with a stored card the full row is written, otherwise the
            // record's fields alone. Both kinds may stand side by side in one file, since both
            // fill the columns of kHeader.
            const ExportEntry& e = entries[i];
            // The record is passed twice on purpose: once to bring the stored card up to it, and
            // once so that CardRow can see which values its boxes hold. The card made here lives
            // until CardRow has returned, and the row keeps no pointer into it.
            return e.stored ? CardRow(CardRecord::Current(e.record, &*e.stored), e.record) : RecordRow(e.record);
        },
        withHeader);
}

}  // namespace Csv
