#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace kits_tests {

// A throwaway certificate authority and a server certificate it signed, made in memory for one
// test. The authority's PEM file is written into `folder` for the client to trust.
class TestCertificates {
 public:
  // subjectAltName of the server certificate, in OpenSSL's config syntax.
  TestCertificates(const std::string& folder, const std::string& name,
                   const std::string& serverAltNames = "IP:127.0.0.1,DNS:localhost");
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  const std::string& CaFile() const { return _caFile; }
  X509* ServerCertificate() const { return _serverCert; }
  EVP_PKEY* ServerKey() const { return _serverKey; }

 private:
  std::string _caFile;
  EVP_PKEY* _caKey = nullptr;
  X509* _caCert = nullptr;
  EVP_PKEY* _serverKey = nullptr;
  X509* _serverCert = nullptr;
};

}  // namespace kits_tests
