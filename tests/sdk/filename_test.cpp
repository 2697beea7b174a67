/*
 * Checks, through tables of cases, the text a Filename holds after construction, after joining
 * with + or +=, and after splitting into directory and file.
 */
#include "hostsdk/filename.h"

#include <gtest/gtest.h>

TEST(Filename, PathsAreNormalised) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Parent steps stop at the root of an absolute path, so "/.." gives "/"; a relative path has
  // nothing to cancel a leading ".." and keeps it.
  const Case cases[] = {
      {"/a//b/", "/a/b"}, {"/a/./b", "/a/b"}, {"/a/b/../c", "/a/c"}, {"/", "/"},       {"//", "/"},
      {"/..", "/"},       {"", ""},           {"a/b/", "a/b"},       {"../x", "../x"}, {"/a/b/..", "/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filename(c.in).GetString().GetUtf8(), c.out) << c.in;
}

TEST(Filename, AppendingStaysInsideTheFolder) {
  struct Case {
    const char* base;
    const char* add;
    const char* out;
  };
  // A leading slash on the right side does not restart at the root: "/a" + "/etc" gives "/a/etc".
  const Case cases[] = {
      {"/a", "b", "/a/b"},
      {"/", "b", "/b"},
      {"/a", "", "/a"},
      {"/a", "x/y", "/a/x/y"},
      {"/a", "x/", "/a/x"},
      // A typed name never climbs out of the folder it is appended to.
      {"/a", "..", "/a"},
      {"/a", "../../etc/passwd", "/a/etc/passwd"},
      {"/a", "/etc", "/a/etc"},
      {"/a", "./.", "/a"},
      {"", "b", "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((Filename(c.base) + c.add).GetString().GetUtf8(), c.out) << c.base << " + " << c.add;
  }
  Filename f("/p");
  f += Filename("q");
  EXPECT_EQ(f, Filename("/p/q"));
}

TEST(Filename, DirectoryAndFileParts) {
  struct Case {
    const char* path;
    const char* dir;
    const char* file;
  };
  // A bare name has an empty directory, but "/a" has "/"; the root itself has no file part.
  const Case cases[] = {
      {"/a/b.txt", "/a", "b.txt"}, {"/a", "/", "a"}, {"/", "/", ""}, {"b", "", "b"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    const Filename f(c.path);
    EXPECT_EQ(f.GetDirectory().GetString().GetUtf8(), c.dir) << c.path;
    EXPECT_EQ(f.GetFileString().GetUtf8(), c.file) << c.path;
    EXPECT_EQ(f.GetFile().GetString().GetUtf8(), c.file) << c.path;
  }
  EXPECT_TRUE(Filename("/x").IsPopulated());
  EXPECT_TRUE(Filename().IsEmpty());
}
