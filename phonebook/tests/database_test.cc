// A database that is unavailable, hangs, is lost or can't be used.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "phonebook/database/store.h"
#include "phonebook/tests/parsed_page.h"
#include "phonebook/tests/phone_book.h"

namespace phonebook::tests {

namespace {

using boost::asio::ip::tcp;

TEST_P(PhoneBook, RecoversWithTheDatabase) {
  const auto server = Serve();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(server->Get("/aastra/directory").status, 200);
    RemoveDatabase();
    for (const char* page :
         {"/aastra/directory", "/cisco/search", "/snom/contact/1", "/yealink/message"}) {
      HTTPResponse response;  // soon, as a connection to SQLite looks after its file now and then
      EXPECT_TRUE(Eventually([&] { return (response = server->Get(page)).status == 503; })) << page;
      EXPECT_NE(response.header.find("\r\nRetry-After: 5\r\n"), std::string::npos);
      EXPECT_EQ(ParsedPage(response.text).First("/*/Title"), "Please try again");
    }
    EXPECT_EQ(server->Get("/aastra/").status, 200);  // needs no database
    EXPECT_TRUE(Eventually([&] { return server->IsLogged("503 GET /snom/contact/1"); }));
    RestoreDatabase();
  }
  for (int round = 0; round < 2; ++round) {  // the second on connections that have died meanwhile
    std::vector<std::future<int>> answers(32);
    for (auto& answer : answers) {
      answer =
          std::async(std::launch::async, [&] { return server->Get("/snom/directory").status; });
    }
    for (auto& answer : answers) EXPECT_EQ(answer.get(), 200);
    RemoveDatabase();
    RestoreDatabase();
  }
  if (!isPostgreSQL) fs::resize_file(database, 0);  // as to copy another file over it begins
  EXPECT_GT(server->Get("/snom/directory").status, 0);
}

TEST_P(PhoneBookOnPostgreSQL, TimesOutWhenTheDatabaseHangs) {
  // One request leaves most connections idle; 600 don't fit into the queue.
  for (const auto& [requests, isStopped] :
       {std::pair(600U, false), std::pair(600U, true), std::pair(1U, true)}) {
    const auto server = Serve();
    EXPECT_EQ(server->Get("/aastra/directory").status, 200);
    ASSERT_TRUE(cluster().Command("freeze")) << cluster().reason;
    std::vector<std::unique_ptr<tcp::iostream>> asked(requests);
    for (auto& stream : asked) {
      stream = server->Connect();
      *stream << "GET /snom/directory HTTP/1.0\r\n\r\n" << std::flush;
    }
    EXPECT_EQ(server->Get("/aastra/").status, 200);
    EXPECT_TRUE(!isStopped || server->Stop() == 0);
    for (auto& stream : asked) EXPECT_EQ(ParseResponse(ReadAll(*stream)).status, 503);
    ASSERT_TRUE(cluster().Command("thaw")) << cluster().reason;
    EXPECT_TRUE(isStopped ||
                Eventually([&] { return server->Get("/snom/directory").status == 200; }));
  }
}

TEST_P(PhoneBook, TellsMonitorsAndSystemdHowItIs) {
  boost::asio::io_context context;
  const fs::path path = directory.path / "notify";
  using boost::asio::local::datagram_protocol;
  datagram_protocol::socket systemd(context, path.string());
  datagram_protocol::socket others(context, datagram_protocol());
  fcntl(systemd.native_handle(), F_SETFD, FD_CLOEXEC);
  others.non_blocking(true);
  boost::system::error_code full;
  while (!full) others.send_to(boost::asio::buffer("other"), path.string(), 0, full);
  setenv("NOTIFY_SOCKET", path.c_str(), 1);
  setenv("WATCHDOG_USEC", "300000", 1);
  const auto server = Serve();
  unsetenv("NOTIFY_SOCKET");
  unsetenv("WATCHDOG_USEC");
  for (const std::string expected : {"READY=1", "WATCHDOG=1", "WATCHDOG=1"}) {
    std::string told;
    do {
      told.assign(20, ' ');
      told.resize(systemd.receive(boost::asio::buffer(told)));
    } while (told[0] == 'o');
    EXPECT_EQ(told, expected);
  }
  systemd.close();
  EXPECT_EQ(server->GetAsMonitor("/health").text, "OK\n");
  for (const char* page : {"/snom/directory", "/snom/directory?after=x", "/cisco/contact/1"}) {
    server->Get(page);
  }
  EXPECT_EQ(server->Get("/none").status, 404);
  const auto tells = [&](const std::string& line) {
    return server->GetAsMonitor("/metrics").text.find("\nphonebook_" + line + "\n") !=
           std::string::npos;
  };
  for (const char* line :
       {R"(requests_total{maker="snom",page="directory",status="200"} 1)",
        R"(requests_total{maker="snom",page="directory",status="400"} 1)",
        R"(requests_total{maker="cisco",page="contact",status="200"} 1)",
        R"(requests_total{maker="other",page="other",status="404"} 1)", "request_seconds_count 4",
        R"(request_seconds_bucket{le="+Inf"} 4)", "queued_requests 0"}) {
    EXPECT_TRUE(tells(line)) << line << server->GetAsMonitor("/metrics").text;
  }
  for (const char* line : {"connections 0", "contacts 40", "contacts_not_indexed 0"}) {
    EXPECT_TRUE(Eventually([&] { return tells(line); })) << line;
  }
  RemoveDatabase();
  HTTPResponse health;
  EXPECT_TRUE(Eventually([&] { return (health = server->GetAsMonitor("/health")).status == 503; }));
  EXPECT_EQ(health.text.rfind("the database: ", 0), 0U) << health.text;
  EXPECT_TRUE(tells("database_up 0"));
  RestoreDatabase();
  EXPECT_TRUE(Eventually([&] { return server->GetAsMonitor("/health").status == 200; }));
  if (!isPostgreSQL) return;
  ASSERT_TRUE(cluster().Command("freeze")) << cluster().reason;
  EXPECT_TRUE(Eventually([&] { return server->GetAsMonitor("/health").status == 503; }));
  ASSERT_TRUE(cluster().Command("thaw")) << cluster().reason;
}

TEST(Database, IsInterruptedAtEachStepOfConnecting) {
  using namespace std::string_literals;
  // What the server says before it falls silent, and what the client says then.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "user"},
      {"R\0\0\0\x08\0\0\0\0"s, "user"},
      {"R\0\0\0\x08\0\0\0\0S\0\0\0\x19server_encoding\0UTF8\0Z\0\0\0\5I"s, "SET "}};
  for (const auto& [says, heard] : cases) {
    boost::asio::io_context context;
    tcp::acceptor acceptor(context, {boost::asio::ip::address_v4::loopback(), 0});
    Store store("postgresql://u@127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) +
                "/d?sslmode=disable&gssencmode=disable");
    auto found = std::async(std::launch::async, [&] { return store.FindContact(1); });
    tcp::socket peer = acceptor.accept();
    std::string all;
    boost::asio::read_until(peer, boost::asio::dynamic_buffer(all), "UTF8");
    boost::asio::write(peer, boost::asio::buffer(says));
    boost::asio::read_until(peer, boost::asio::dynamic_buffer(all), heard);
    store.Interrupt();
    EXPECT_THROW(found.get(), DatabaseUnavailable) << heard;
  }
}

TEST(Database, IsRefusedWithoutShowingThePassword) {
  for (const auto& [database, said] : std::vector<std::pair<std::string, std::string>>{
           {"postgresql://u:S3cret@127.0.0.1:1/d", "refused"},
           {"postgresql://u@127.0.0.1:1/d?password=S3cret", "refused"},
           {"postgresql://u:S3cret@127.0.0.1:xS3cret/d", "invalid integer"},
           {"postgresql://u:S3cret%zz@127.0.0.1/d", "malformed"},
           {"postgresql://u:a@S3cret@127.0.0.1/d", "%40"},
           {"", "the path of a file"},
           {"Postgresql://u:S3cret@127.0.0.1/d", "postgresql://"},
           {"host=127.0.0.1 password=S3cret", "postgresql://"}}) {
    const std::string failure = FailureOf(database);
    EXPECT_NE(failure.find(said), failure.npos) << failure;
    EXPECT_EQ(failure.find("S3cret"), failure.npos) << failure;
  }
}

TEST_P(PhoneBook, IsRefusedUnlessItIsUTF8) {
  if (isPostgreSQL) {
    *Connect() << "CREATE DATABASE latin ENCODING LATIN1 LC_COLLATE 'C' LC_CTYPE 'C'"
                  " TEMPLATE template0";
    database = cluster().URIOf("latin");
  } else {
    const auto session = Connect();
    *session << "PRAGMA encoding = 'UTF-16'";
    *session << "CREATE TABLE other (id INTEGER)";
  }
  const std::string failure = FailureOf(database);
  EXPECT_NE(failure.find("UTF-8"), failure.npos) << failure;
}

TEST_P(PhoneBookOnPostgreSQL, KeepsTheSettingsOfItsURIAndUTF8) {
  *Connect() << "CREATE SCHEMA book";
  EXPECT_EQ(FailureOf(database + "&client_encoding=LATIN1&options=-csearch_path%3Dbook"), "");
  EXPECT_EQ(Count("book.contacts WHERE length(name) = 1"), 1);
}

TEST_P(PhoneBookOnPostgreSQL, LogsOnceWhatARoleMayNot) {
  EXPECT_EQ(FailureOf(database), "");
  const auto session = Connect();
  *session << "DROP ROLE IF EXISTS reader; CREATE ROLE reader LOGIN;"
              " GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader";
  database.replace(database.find("phonebook@"), 9, "reader");
  const auto server = Serve();
  const std::string line = "not indexed: the database is read-only for this role\n";
  EXPECT_TRUE(Eventually([&] { return server->IsLogged(line); }));
  *session << "GRANT ALL ON contacts, search_keys, removed_contacts TO reader";
  *session << "CREATE FUNCTION warn() RETURNS trigger LANGUAGE plpgsql AS"
              " 'BEGIN RAISE WARNING ''forged''; RETURN NEW; END';"
              " CREATE TRIGGER warn BEFORE UPDATE ON contacts"
              " FOR EACH ROW EXECUTE FUNCTION warn()";
  *session << "UPDATE contacts SET is_indexed = FALSE";
  EXPECT_TRUE(IsIndexed());
  const std::string log = ContentOf(server->log);
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
  EXPECT_EQ(log.find("forged"), log.npos) << log;  // which PostgreSQL logs
  *session << "DROP OWNED BY reader";
}
}  // namespace

}  // namespace phonebook::tests
