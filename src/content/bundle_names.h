#pragma once
// How a bundle name from the catalogue becomes a file below "Bundles" in the
// data folder. A name may be an address on the content server; its local
// path is the name. Script bundles end in ".class" and are stored under
// their name; asset bundles are stored as "andr_" + file name + ".zip". No
// name ever leaves "Bundles": a name that would is refused and logged.

#include "content/catalogue_entries.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bundle_names {

// The platform prefix of stored asset bundles.
inline constexpr std::string_view kPlatformPrefix = "andr_";
// The folder of stored bundles, inside the data folder.
inline constexpr std::string_view kBundlesFolder = "Bundles";

// The part after the last "/" or "\".
std::string_view fileNamePart(std::string_view name);

// The extension of the file-name part (from its last ".") is ".class", case-sensitively.
bool isClassFileName(std::string_view bundleName);
// The name with "andr_" before its file-name part (every occurrence of that
// part); unchanged when the part already starts with it. Absent or empty: "",
// with a warning.
std::string fixPlatformPath(const OptText& s);
// The file-name part without a leading "andr_".
std::string getIndependentPath(std::string_view bundleName);
// The registry key and file stem: an http or https address becomes its local
// path; a script bundle loses its leading "/" and "\"; an asset bundle loses
// its extension and gains the platform prefix.
std::string sanitizeBundleName(std::string_view bundleName);
// The stored file of a sanitised name, below the data folder's "Bundles";
// nullopt (logged) for a name that would leave that folder.
std::optional<std::filesystem::path> constructBundleZipPath(std::string_view sanitizedName);
// The stored file of a catalogue name (sanitised, then placed below
// "Bundles"); worked out once per name and data folder, as the update check
// asks for every entry on every visit of the menu.
std::optional<std::filesystem::path> storedFileOf(std::string_view bundleName);
// Whether the stored file of the name exists; false for an absent name.
bool hasBundle(const OptText& bundleName);

}  // namespace bundle_names
