#pragma once
// Files in a test's folder, by their exact bytes: names that are not valid
// UTF-8 are beyond QFile and QDir.
#include <string>
#include <vector>

// Creates or truncates the file and writes the data; a failure fails the test.
void WriteFile(const std::string& name, const std::string& data);
// The file's bytes, or "<missing>".
std::string ReadFile(const std::string& name);
// The names in a folder, sorted bytewise, without "." and "..".
std::vector<std::string> FolderNames(const std::string& folder = ".");
// Removes everything inside a folder by its bytes, leaving the folder itself:
// QTemporaryDir cannot remove names that are not valid UTF-8.
void RemoveContents(const std::string& folder);
