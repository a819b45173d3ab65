/*
 * Builds a small P-256 chain with OpenSSL: a self-signed CA, then a server certificate signed with
 * the CA's key. The CA comes first because the server certificate takes its issuer name and
 * authority key identifier from it. Each certificate gets its extensions before it is signed,
 * since the signature covers them. The CA certificate alone goes to disk, as PEM; both keys and
 * the server certificate stay in memory until the destructor frees them.
 */
#include "tests/kits/TestCertificates.hpp"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace kits_tests {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  Check(key != nullptr, "key generation");
  return key;
}

// The context carries both certificates because some values are computed from them: "hash" uses
// the public key of cert, and "keyid" takes the issuer's subject key identifier. X509_add_ext
// stores a copy, so ext is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  Check(X509_add_ext(cert, ext, -1) == 1, "add extension");
  X509_EXTENSION_free(ext);
}

X509* NewCertificate(EVP_PKEY* key, const std::string& commonName, long serial, X509* issuer) {
  X509* cert = X509_new();
  Check(cert != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 v3, the version that has extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from one hour ago until 24 hours ahead, which tolerates a clock that runs slightly
  // behind.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  // Without an issuer the certificate names itself, as a self-signed CA must.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

}  // namespace

TestCertificates::TestCertificates(const std::string& folder, const std::string& name,
                                   const std::string& serverAltNames) {
  _caKey = NewKey();
  _caCert = NewCertificate(_caKey, name + " test CA", 1, nullptr);
  AddExtension(_caCert, _caCert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(_caCert, _caCert, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(_caCert, _caCert, NID_subject_key_identifier, "hash");
  Check(X509_sign(_caCert, _caKey, EVP_sha256()) > 0, "sign CA");

  _serverKey = NewKey();
  _serverCert = NewCertificate(_serverKey, name + " test server", 2, _caCert);
  AddExtension(_serverCert, _caCert, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(_serverCert, _caCert, NID_key_usage, "critical,digitalSignature");
  AddExtension(_serverCert, _caCert, NID_ext_key_usage, "serverAuth");
  AddExtension(_serverCert, _caCert, NID_subject_alt_name, serverAltNames.c_str());
  AddExtension(_serverCert, _caCert, NID_authority_key_identifier, "keyid:always");
  Check(X509_sign(_serverCert, _caKey, EVP_sha256()) > 0, "sign server");

  _caFile = folder + "/" + name + "-ca.pem";
  FILE* file = std::fopen(_caFile.c_str(), "w");
  Check(file != nullptr, "open CA file");
  // The result is kept so that the file is closed before Check can throw.
  bool written = PEM_write_X509(file, _caCert) == 1;
  std::fclose(file);
  Check(written, "write CA file");
}

TestCertificates::~TestCertificates() {
  X509_free(_serverCert);
  EVP_PKEY_free(_serverKey);
  X509_free(_caCert);
  EVP_PKEY_free(_caKey);
}

}  // namespace kits_tests
