// HTTPS certificates: the chain must end in a trusted authority, but a certificate out of its dates or made
// for another host name is accepted. A TLS server on 127.0.0.1 answers with certificates made here.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "net/download_fixture.h"
#include "state/scene_controller.h"
#include "variables/zere_variables.h"

namespace test {
namespace {

// 64-bit, so the products with a day count are too: -20 days gives -1728000 seconds.
constexpr int64_t kDay = 24 * 60 * 60;
constexpr int32_t kStringVariable = 3000001;

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// ASSERT_NE needs a void function and leaves only this one: on failure the test is marked failed,
// but MakeCertificate goes on without the extension.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  ASSERT_NE(ext, nullptr);
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so the extension made here is still ours to free.
  X509_EXTENSION_free(ext);
}

// A certificate for `name`, valid from `fromDays` to `toDays` days from now, signed by `issuer` (itself when
// null, which makes an authority).
Cert MakeCertificate(EVP_PKEY* key, const std::string& name, int fromDays, int toDays, X509* issuer,
                     EVP_PKEY* issuerKey) {
  Cert cert(X509_new());
  // The field counts from zero: 2 means X.509 version 3, the version that may carry extensions.
  X509_set_version(cert.get(), 2);
  // Static, so certificates made in one run get the numbers 1, 2, 3 and so on, and no issuer gives
  // the same serial twice.
  static long serial = 1;
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromDays * kDay);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), toDays * kDay);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
  // For an authority the signer is the certificate itself, so its subject has to be filled in
  // before it is copied as the issuer name below.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (issuer) {
    AddExtension(cert.get(), signer, NID_subject_alt_name, ("DNS:" + name).c_str());
  } else {
    // Without CA:TRUE and keyCertSign, OpenSSL would not accept this certificate as the issuer of
    // another one.
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would make it invalid. With no issuerKey, the certificate's own key signs.
  X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
  return cert;
}

Key MakeKey() { return Key(EVP_EC_gen("P-256")); }

std::string Pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  // data points into the BIO's own buffer, so the text is copied into the string before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, size_t(size));
  BIO_free(bio);
  return pem;
}

// Serves every connection with one certificate and the answer "secret" until destroyed.
class TlsServer {
 public:
  // The context takes its own references to the certificate and key. The port is left at 0, so the
  // system picks a free one and getsockname reads it back for Url. The thread starts last, because
  // Serve uses the context and the listening socket.
  TlsServer(X509* cert, EVP_PKEY* key) : context_(SSL_CTX_new(TLS_server_method())) {
    SSL_CTX_use_certificate(context_, cert);
    SSL_CTX_use_PrivateKey(context_, key);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag is set first so the loop ends after a connection in progress,
  // shutdown wakes a thread blocked in accept, and the context is freed only after the join, since
  // Serve makes its sessions from it.
  ~TlsServer() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    SSL_CTX_free(context_);
  }
  std::string Url() const { return "https://localhost:" + std::to_string(port_) + "/file.txt"; }

 private:
  // Handles one connection at a time. A failed accept ends the thread, which is how the destructor
  // gets it out of the loop.
  void Serve() {
    while (!stopping_) {
      const int socket = accept(listener_, nullptr, nullptr);
      if (socket < 0) return;
      SSL* ssl = SSL_new(context_);
      SSL_set_fd(ssl, socket);
      // A client that refuses the certificate breaks off the handshake; the connection is then
      // just closed and the next one awaited.
      if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[1024];
        // A read may bring only part of the request, so reading goes on until the blank line that
        // ends the headers.
        while (request.find("\r\n\r\n") == std::string::npos) {
          const int n = SSL_read(ssl, buffer, sizeof buffer);
          if (n <= 0) break;
          request.append(buffer, size_t(n));
        }
        // The Content-Length of 6 is the length of "secret" and must change with it.
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret";
        SSL_write(ssl, answer.data(), int(answer.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      close(socket);
    }
  }

  SSL_CTX* context_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

class DownloadHttpsTest : public DownloadTest {
 protected:
  // The base constructor has already run, so the folder exists when the authority's certificate is
  // written there. The download is pointed at that file, which makes this authority the trusted
  // one for the test.
  DownloadHttpsTest() : authorityKey_(MakeKey()) {
    std::signal(SIGPIPE, SIG_IGN);  // the server may write its close notice to a client that has left
    authority_ = MakeCertificate(authorityKey_.get(), "Zere Test Authority", -1, 30, nullptr, nullptr);
    gNetDownload.limits.certificateAuthorities = folder.WriteFile("authority.pem", Pem(authority_.get()));
  }
  // The limits belong to the global download and would otherwise carry over into later tests. This
  // body runs before the base destructor resets the download.
  ~DownloadHttpsTest() override { gNetDownload.limits = DownloadLimits(); }

  Key authorityKey_;
  Cert authority_;
};

// Each case gets a fresh key, certificate and server, then one download into a string variable.
// Only the signing authority decides the expected result: the certificate that ended ten days ago
// (-20 to -10) still gives 1, while one with good dates and host name from the other authority
// gives -1.
TEST_F(DownloadHttpsTest, TheChainIsVerifiedButDatesAndHostNamesAreNot) {
  const Key otherAuthorityKey = MakeKey();
  const Cert otherAuthority =
      MakeCertificate(otherAuthorityKey.get(), "Unknown Authority", -1, 30, nullptr, nullptr);
  const struct {
    const char* name;
    std::string host;
    int fromDays, toDays;
    bool trusted;  // signed by the trusted authority, else by another
    int32_t result;
  } cases[] = {
      {"a valid certificate of a trusted authority", "localhost", -1, 10, true, 1},
      {"an expired certificate", "localhost", -20, -10, true, 1},
      {"a certificate not yet valid", "localhost", 10, 20, true, 1},
      {"a certificate for another host", "other.example", -1, 10, true, 1},
      {"an authority the client does not trust", "localhost", -1, 10, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Key key = MakeKey();
    const Cert cert = c.trusted ? MakeCertificate(key.get(), c.host, c.fromDays, c.toDays, authority_.get(),
                                                  authorityKey_.get())
                                : MakeCertificate(key.get(), c.host, c.fromDays, c.toDays,
                                                  otherAuthority.get(), otherAuthorityKey.get());
    // Declared after the certificate and key and destroyed at the end of each round, so its thread
    // is joined before the next server starts.
    TlsServer tls(cert.get(), key.get());
    // The known old text shows that a refused download leaves the variable untouched, and it
    // clears the "secret" of the round before.
    gVariables.SetString(kStringVariable, "old");
    ASSERT_TRUE(StartString(tls.Url(), kStringVariable));
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(SystemVariable(48), c.result);
    EXPECT_EQ(gVariables.GetString(kStringVariable), c.result == 1 ? "secret" : "old");
    EXPECT_TRUE(TakeLines().empty()) << "a refused certificate fails without a report";
  }
}

}  // namespace
}  // namespace test
