#pragma once

#include <string>

namespace QuorvelZenthLink {

// What a run wrote into its results, listed among them: every folder and
// every file with its size and FNV-1a digest. A later run replaces the
// results only while they hold just what the list names, unchanged: a file
// the user added, changed or put under one of their names is never removed.
constexpr const char* kManifestFile = "manifest.txt";

// Lists everything `folder` holds now into its manifest.txt. Throws
// std::runtime_error when it cannot be written.
void WriteManifest(const std::string& folder);

// The first thing in `folder` that is not listed, unchanged, in its
// manifest (a path relative to the folder, or the manifest's own name when
// it is missing or malformed); empty when the folder holds only its
// manifest's entries, or nothing at all.
std::string FirstForeignEntry(const std::string& folder);

}  // namespace QuorvelZenthLink
