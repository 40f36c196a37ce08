// The masking of secrets in names and sentences: every way of writing a password is masked, a
// name without one is left as it is, and a masked text does not change again.
#include <gtest/gtest.h>

#include <string>

#include "runtime/table/secrets.h"

namespace {

using zovrt::table::maskSecrets;

TEST(MaskSecrets, EverySpellingOfAPasswordIsMasked) {
  struct Case {
    const char *text, *shown;
  } cases[] = {
      {"postgresql://zov:PW@host/db", "postgresql://zov:***@host/db"},
      {"postgresql://zov:PW?x@host/db", "postgresql://zov:***@host/db"},        // libpq reads "PW?x"
      {"postgresql://zov:PW#x@host/db", "postgresql://zov:***@host/db"},
      {"postgresql://zov:P%40W@host:5432/db", "postgresql://zov:***@host:5432/db"},
      {"postgresql://zov:P@W@host/db", "postgresql://zov:***@host/db"},          // up to the last '@'
      {"postgresql://USER:PW/x@HOST/db", "postgresql://USER:***@HOST/db"},      // libpq: port "PW"
      {"postgresql://zov:5432@host/db", "postgresql://zov:***@host/db"},        // a number, but before '@'
      {"postgresql://zov:PW", "postgresql://zov:***"},                          // a port that is no number
      {"postgresql://zov:my pw@host/db", "postgresql://zov:***@host/db"},       // libpq reads "my pw"
      {"postgresql://h/db?password=PW", "postgresql://h/db?password=***"},
      {"postgresql://h/db?pass%77ord=PW&x=1", "postgresql://h/db?pass%77ord=***&x=1"},
      {"postgresql://h/db?PassWord=PW", "postgresql://h/db?PassWord=***"},
      {"postgresql://h/db?sslpassword=PW", "postgresql://h/db?sslpassword=***"},
      {"postgresql://h/db?pass%77ord%3DPW", "postgresql://h/db?pass%77ord%3D***"},
      {"postgresql://h/db?password=my pw", "postgresql://h/db?password=***"},
      {"host=h PASSWORD = PW dbname=x", "host=h PASSWORD = *** dbname=x"},
      {"host=h password='my \\' PW' user=z", "host=h password=*** user=z"},
      {"host=h sslpassword=PW", "host=h sslpassword=***"},
      {"The folder host=DIR user=zov password=PW dbname=zov does not exist.",
       "The folder host=DIR user=zov password=*** dbname=zov does not exist."},
      {"unexpected character \"x\" in URI: \"postgresql://zov:PW@[::1/db\"",  // libpq quoting a name
       "unexpected character \"x\" in URI: \"postgresql://zov:***@[::1/db\""},
      {"ipp://alice:PW@printhost:631/q", "ipp://alice:***@printhost:631/q"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const std::string once = maskSecrets(c.text);
    EXPECT_EQ(once, c.shown);
    EXPECT_EQ(once.find("PW"), std::string::npos);
    EXPECT_EQ(maskSecrets(once), once);
  }
}

// A name masked where it stands alone, then in the sentence that shows it: the sentence keeps its
// punctuation.
TEST(MaskSecrets, AMaskedNameInASentenceKeepsTheSentence) {
  for (const char *name : {"postgresql://h/db?password=PW", "postgresql://zov:PW", "postgresql://zov:PW@h/db",
                           "host=h password=PW"}) {
    SCOPED_TRACE(name);
    const std::string shown = maskSecrets(name);
    const std::string sentence = "cannot open T in " + shown + ": it failed (\"" + shown + "\").";
    EXPECT_EQ(maskSecrets(sentence), sentence);
  }
}

TEST(MaskSecrets, NamesWithoutASecretAreLeftAsTheyAre) {
  for (const char *text : {
           "postgresql://zov@h:5432/db?user=a@b",  // a user name, a port, an '@' in a parameter
           "postgresql://[::1]:5432/db",
           "postgresql://h/db?options=-c%20lock_timeout%3D300",
           "postgresql://h:5432,h2:5433/db",
           "service=fax",
           "/srv/fax/ZOV.TPS",
           "C:\\FAX\\ZOV.TPS\\!ZOV_CVRHDR",
           "a=b c=d",
           "The password file ~/.pgpass gives it.",
           "",
       })
    EXPECT_EQ(maskSecrets(text), text);
}

}  // namespace
