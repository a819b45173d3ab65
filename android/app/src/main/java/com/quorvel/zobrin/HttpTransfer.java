package com.quorvel.zobrin;

import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.SocketTimeoutException;
import java.net.URL;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import javax.net.ssl.HttpsURLConnection;
import javax.net.ssl.SSLContext;
import javax.net.ssl.TrustManagerFactory;

/**
 * One HTTPS request for the game's kits, over the platform's HTTP stack (and so the system's trust
 * store). The native side runs it on a kit worker thread and reads the outcome through the getters;
 * cancel() may come from any other thread and ends the transfer in flight at once.
 *
 * The contract is the desktop client's: https only, redirects not followed, a connect timeout and a
 * limit for the whole transfer, a cap on the answer's size, progress reports that can abort.
 */
public final class HttpTransfer {
    private static final int CHUNK = 16 * 1024;

    // HttpURLConnection has no limit for a whole transfer, only per read: this one ends it.
    private static final ScheduledExecutorService WATCHDOG = makeWatchdog();

    private final long nativeHandle;
    private final boolean reportsProgress;
    private final Object lock = new Object();
    private HttpURLConnection connection;
    private boolean cancelled;
    private volatile boolean timedOut;

    private int status;
    private byte[] body = new byte[0];
    private final List<String> headers = new ArrayList<>();
    private String error = "";
    private boolean aborted;

    /**
     * @param nativeHandle passed back to nativeProgress, which calls the request's progress callback
     * @param reportsProgress whether to call nativeProgress at all
     */
    public HttpTransfer(long nativeHandle, boolean reportsProgress) {
        this.nativeHandle = nativeHandle;
        this.reportsProgress = reportsProgress;
    }

    /** Runs the request; the outcome is in the getters afterwards. Never throws. */
    public void run(String url, boolean post, String[] headerPairs, byte[] requestBody, int connectTimeoutMs,
                    int timeoutMs, String caFile, int maxResponseBytes) {
        ScheduledFuture<?> deadline = WATCHDOG.schedule(() -> {
            timedOut = true;
            stop();
        }, timeoutMs, TimeUnit.MILLISECONDS);
        try {
            transfer(url, post, headerPairs, requestBody, connectTimeoutMs, timeoutMs, caFile, maxResponseBytes);
        } catch (IOException | GeneralSecurityException | RuntimeException e) {
            fail(e);
        } finally {
            deadline.cancel(false);
            stop();
        }
    }

    /** Ends the transfer from any thread; one not started yet does not start. */
    public void cancel() {
        synchronized (lock) {
            cancelled = true;
        }
        stop();
    }

    public int status() { return status; }
    public byte[] body() { return body; }
    /** The final response's fields, name and value in turn, in the order received. */
    public String[] headers() { return headers.toArray(new String[0]); }
    /** Empty when a complete response arrived. */
    public String error() { return error; }
    public boolean aborted() { return aborted; }

    private void transfer(String url, boolean post, String[] headerPairs, byte[] requestBody, int connectTimeoutMs,
                          int timeoutMs, String caFile, int maxResponseBytes)
            throws IOException, GeneralSecurityException {
        URL target = new URL(url);
        // Plain http would bypass the certificate check entirely.
        if (!"https".equals(target.getProtocol())) {
            error = "only https addresses are allowed";
            return;
        }
        HttpsURLConnection https = (HttpsURLConnection) target.openConnection();
        if (!caFile.isEmpty()) https.setSSLSocketFactory(contextTrusting(caFile).getSocketFactory());
        https.setInstanceFollowRedirects(false);
        https.setUseCaches(false);
        https.setConnectTimeout(connectTimeoutMs);
        https.setReadTimeout(timeoutMs);
        https.setRequestProperty("User-Agent", "zobrin-run");
        // One connection per transfer, as on the desktop: the kits send seldom, and a kept-alive
        // socket would outlive the transfer a cancel is meant to end.
        https.setRequestProperty("Connection", "close");
        for (int i = 0; i + 1 < headerPairs.length; i += 2) https.setRequestProperty(headerPairs[i], headerPairs[i + 1]);
        synchronized (lock) {
            if (cancelled) {
                aborted = true;
                error = "aborted";
                return;
            }
            connection = https;
        }

        if (post) {
            https.setRequestMethod("POST");
            https.setDoOutput(true);
            https.setFixedLengthStreamingMode(requestBody.length);
            try (OutputStream out = https.getOutputStream()) {
                for (int sent = 0; sent < requestBody.length;) {
                    int n = Math.min(CHUNK, requestBody.length - sent);
                    out.write(requestBody, sent, n);
                    sent += n;
                    if (!progress((double) sent / requestBody.length, 0.0)) return;
                }
            }
        } else {
            https.setRequestMethod("GET");
        }

        int code = https.getResponseCode();
        // As libcurl counts: no body to send is no upload at all, not a finished one.
        double up = requestBody.length > 0 ? 1.0 : 0.0;
        if (!progress(up, 0.0)) return;
        List<String> fields = new ArrayList<>();
        for (int i = 0;; ++i) {
            String value = https.getHeaderField(i);
            if (value == null) break;
            String name = https.getHeaderFieldKey(i);
            if (name == null) continue;  // the status line
            fields.add(name.trim());
            fields.add(value.trim());
        }

        long length = https.getContentLengthLong();
        if (length > maxResponseBytes) {
            tooLarge(maxResponseBytes);
            return;
        }
        InputStream in = code >= 400 ? https.getErrorStream() : https.getInputStream();
        ByteArrayOutputStream received = new ByteArrayOutputStream();
        if (in != null) {
            try (InputStream stream = in) {
                byte[] chunk = new byte[CHUNK];
                for (int n; (n = stream.read(chunk)) != -1;) {
                    if (received.size() + n > maxResponseBytes) {
                        tooLarge(maxResponseBytes);
                        return;
                    }
                    received.write(chunk, 0, n);
                    double down = length > 0 ? Math.min(1.0, (double) received.size() / length) : 0.0;
                    if (!progress(up, down)) return;
                }
            }
        }
        if (length > 0 && !progress(up, 1.0)) return;
        synchronized (lock) {
            // A cancel that closed the stream can look like its end.
            if (cancelled) {
                aborted = true;
                error = "aborted";
                return;
            }
        }
        if (timedOut) {
            error = "timed out after " + timeoutMs + " ms";
            return;
        }
        status = code;
        headers.addAll(fields);
        body = received.toByteArray();
    }

    private boolean progress(double up, double down) {
        if (!reportsProgress || nativeProgress(nativeHandle, up, down)) return true;
        aborted = true;
        error = "aborted";
        return false;
    }

    private void tooLarge(int maxResponseBytes) {
        error = "response larger than " + maxResponseBytes + " bytes";
    }

    private void fail(Exception e) {
        boolean wasCancelled;
        synchronized (lock) {
            wasCancelled = cancelled;
        }
        if (wasCancelled || aborted) {
            aborted = true;
            error = "aborted";
        } else if (timedOut || e instanceof SocketTimeoutException) {
            error = "timed out: " + e.getMessage();
        } else {
            error = e.getClass().getName() + ": " + e.getMessage();
        }
    }

    private void stop() {
        HttpURLConnection open;
        synchronized (lock) {
            open = connection;
        }
        // Closes the socket under a blocked read or write, which then throws.
        if (open != null) open.disconnect();
    }

    // Only the authorities in the file, as the desktop client's CA file replaces the system's.
    private static SSLContext contextTrusting(String caFile) throws IOException, GeneralSecurityException {
        KeyStore store = KeyStore.getInstance(KeyStore.getDefaultType());
        store.load(null, null);
        try (InputStream in = new FileInputStream(caFile)) {
            int i = 0;
            for (Certificate certificate : CertificateFactory.getInstance("X.509").generateCertificates(in)) {
                store.setCertificateEntry("ca" + i++, certificate);
            }
        }
        TrustManagerFactory trust = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
        trust.init(store);
        SSLContext context = SSLContext.getInstance("TLS");
        context.init(null, trust.getTrustManagers(), null);
        return context;
    }

    private static ScheduledExecutorService makeWatchdog() {
        ScheduledThreadPoolExecutor executor = new ScheduledThreadPoolExecutor(1, task -> {
            Thread thread = new Thread(task, "http-deadline");
            thread.setDaemon(true);
            return thread;
        });
        executor.setRemoveOnCancelPolicy(true);
        return executor;
    }

    private static native boolean nativeProgress(long handle, double up, double down);
}
