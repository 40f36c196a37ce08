// A database of a test's own on the private test server, and a profile of the test's own that
// maps a plain folder to it, so that the data files a test makes through that folder are its
// alone.
#ifndef ZOV_TESTS_PG_OWN_DATABASE_H
#define ZOV_TESTS_PG_OWN_DATABASE_H

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/profile/profile.h"
#include "runtime/table/testing_engines.h"

namespace zovtest {

// The libpq connection string of the test server's own database over its socket.
inline std::string pgTestConninfo() { return "host=" + pgTestDir() + " port=" + pgTestPort() + " user=zov dbname=zov"; }

// Creates `database` on the test server afresh (dropped first if a run before left it).
inline void createOwnDatabase(const std::string &database) {
  PGconn *c = PQconnectdb(pgTestConninfo().c_str());
  struct Finish {
    PGconn *c;
    ~Finish() { PQfinish(c); }
  } finish{c};
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
  PQclear(PQexec(c, ("DROP DATABASE IF EXISTS " + database).c_str()));
  PGresult *r = PQexec(c, ("CREATE DATABASE " + database).c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
  PQclear(r);
}

// Writes `profile`, mapping `folder` to `database` over TCP to 127.0.0.1 or over the socket, and
// makes it the profile of this process: the server URI of the mapping.
inline std::string mapFolderToDatabase(const std::filesystem::path &folder, const std::string &database,
                                       const std::filesystem::path &profile, bool tcp) {
  std::string uri = pgTestUri(tcp);
  uri = uri.substr(0, uri.rfind('/') + 1) + database;
  std::ofstream(profile) << "[Databases]\n" << folder.string() << "=" << uri << "\n";
  setenv("ZOV_PROFILE", profile.c_str(), 1);
  zovrt::dropProfileCache();
  return uri;
}

}  // namespace zovtest

#endif
