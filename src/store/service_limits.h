#pragma once

// The longest text each field of a service may hold, in characters (code
// points, as fw::text::len counts them). The service editor holds every way
// text comes into its fields to them; the program's own tab-text import
// reads nothing longer back (a longer name or notes are cut, a longer user
// name, password or web address leaves its service out), so its export
// writes nothing longer.
namespace store {

inline constexpr int kServiceNameLimit = 60;
inline constexpr int kUsernameLimit = 100;
inline constexpr int kPasswordLimit = 1000;
inline constexpr int kWebAddressLimit = 500;
inline constexpr int kNotesLimit = 5000;

} // namespace store
