#pragma once

#include <QString>

#include <cstdint>

// The saving rules of the service editor, over the service table of the
// store: the tests of the fields, the category list, and the row that the
// save adds, reuses or overwrites. The window (AddServiceDialog) reads its
// fields into ServiceFields, calls saveService, writes the trimmed texts
// back and does the rest (selection, data-file save, export jobs, closing).
namespace editor {

// The texts of the editor's fields when Save is pressed.
struct ServiceFields {
    QString name;
    QString category;         // the category box's text, as typed or chosen
    QString upperSubcategory; // the first subcategory box's text
    QString lowerSubcategory; // the second subcategory box's text
    QString usernameTitle;    // the title menus' rows, such as "Username:"
    QString passwordTitle;
    QString username;
    QString password;
    QString webAddress;
    QString notes; // line ends CR, LF or CR LF

    bool operator==(const ServiceFields&) const = default;
};

enum class SaveMode { Add, Update };

struct SaveOutcome {
    bool stored = false;
    // The refusal shown to the user; empty when stored or when the row to
    // update no longer exists.
    QString message;
    // The refusal concerns the name field: its insertion point goes to the
    // start.
    bool selectNameStart = false;
    // The row written.
    long row = -1;
    // Update only: the edited service took a new name, so its old row is now
    // a deletion mark, and this was that row's category.
    bool renamed = false;
    QString oldCategory;
};

// The longest category name the program keeps: every other way in cuts a
// category to this length, so the editor refuses a longer one.
inline constexpr int kCategoryNameLimit = 30;
// A subcategory level the subcategory boxes show for "none".
inline constexpr const char16_t* kNoSubcategory = u"No Subcategory";

// The refusals of the save.
namespace messages {
inline constexpr const char16_t* kEnterName = u"Please enter a service name.";
inline constexpr const char16_t* kNoUnderscores = u"Underscores cannot be included in service names.";
inline constexpr const char16_t* kSelectCategory =
    u"Please select a service category from the popup menu, or type in a new category name.";
inline constexpr const char16_t* kReservedCategory =
    u"This is a reserved category name. Please enter a different category name.";
inline constexpr const char16_t* kNoDoubleAmpersands =
    u"Double ampersands ('&&') cannot be included in a service name.";
inline constexpr const char16_t* kCategoryTooLong = u"Category names cannot be longer than 30 characters.";
inline constexpr const char16_t* kNameTooLong = u"Service names cannot be longer than 60 characters.";
inline constexpr const char16_t* kUsernameTooLong = u"User names cannot be longer than 100 characters.";
inline constexpr const char16_t* kPasswordTooLong = u"Passwords cannot be longer than 1000 characters.";
inline constexpr const char16_t* kWebAddressTooLong = u"Web addresses cannot be longer than 500 characters.";
inline constexpr const char16_t* kNotesTooLong = u"Notes cannot be longer than 5000 characters.";
inline constexpr const char16_t* kNoSlashInSubcategory = u"Slashes ('/') cannot be included in subcategory names.";
inline constexpr const char16_t* kNameTaken =
    u"This service name already exists. Please enter a different service name.";
} // namespace messages

// The stored subcategory for the two levels: empty, the upper level, or the
// upper level, "/" and the lower level. A level that reads "No Subcategory"
// counts as empty, and a lower level without an upper one is dropped.
QString joinSubcategory(const QString& upper, const QString& lower);

// The title pair stored for the two title-menu rows: each without its last
// character, joined by "/" ("Username:", "Password:" give
// "Username/Password").
QString titlePair(const QString& usernameTitle, const QString& passwordTitle);

// Notes as stored: every CR LF, then CR, then LF becomes one TAB.
QString notesForStorage(const QString& notes);

// Saves the fields as one service.
//
// The name, user name, password and web address are trimmed first, and an
// empty user name or password becomes "NoUsername" or "NoPassword"; `fields`
// holds these texts afterwards, also when the save is refused. Then the
// tests, in order: an empty name, "_" in the name, a name over 60
// characters, an empty category, the category "All" or "Deleted", a
// category over 30 characters, "&&" in the name, "/" inside a subcategory
// level, then a user name, password, web address or notes over their limits
// (store/service_limits.h; the notes as stored): whatever way a text came
// into a field, none longer than its limit is stored. In Update mode an
// `editedIndex` out of range ends the save here, silently and with nothing
// changed.
//
// A category that no listed one equals joins the category list (sorted,
// menus rebuilt, LastSelectedCategory set to it), also when the name then
// turns out to be taken.
//
// Then the whole table is searched for the name, letter case ignored: when
// another live service carries it the save is refused; otherwise every
// deletion mark of that name goes, except that Add reuses the first one for
// the new service (use count 0). Add appends when there is none. Update
// writes row `editedIndex` in place, keeping its use count; when the name
// changed (more than letter case), that row becomes a deletion mark like
// every other deletion (update time "-" and the save time, category
// "Deleted", user name and password "O", no notes and no web address; name
// and subcategory kept) and the service is appended with use count 0.
// `editedIndex` follows the edited service through removals and renames.
// Update and last-use times are the save time, whole seconds of fw::now().
// Both modes set ServiceDataChanged.
SaveOutcome saveService(ServiceFields& fields, SaveMode mode, int32_t& editedIndex);

} // namespace editor
