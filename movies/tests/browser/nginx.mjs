// A real web server over a folder for the browser tests: nginx with a generated configuration on a
// loopback port, its files in a private folder, stopped by the test.
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync, existsSync, readFileSync } from "node:fs";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const nginxProgram = ["/usr/sbin/nginx", "/usr/bin/nginx"].find((p) => existsSync(p)) ?? null;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Resolves once the port takes a connection; rejects when the server ends first.
function whenListening(port, server) {
  return new Promise((resolve, reject) => {
    let ended = false;
    server.once("exit", (code) => {
      ended = true;
      reject(new Error(`nginx ended (${code}) before it listened`));
    });
    const attempt = () => {
      if (ended) return;
      const socket = net.connect(port, "127.0.0.1");
      socket.once("connect", () => {
        socket.destroy();
        resolve();
      });
      socket.once("error", () => setTimeout(attempt, 50));
    };
    attempt();
  });
}

/**
 * Serves `root` at http://127.0.0.1:PORT/; `work` holds the configuration, logs and temporary files.
 * `http(port)`, when given, is the configuration inside `http` instead of the plain server.
 */
export async function startNginx(root, work, http = null) {
  mkdirSync(path.join(work, "temp"), { recursive: true });
  const port = await freePort();
  const mimeTypes = ["/etc/nginx/mime.types"].find((p) => existsSync(p));
  const config = `
daemon off;
worker_processes 1;
# A browser still holding a connection does not keep a stopping server for long.
worker_shutdown_timeout 1s;
${process.getuid?.() === 0 ? "user root;" : ""}
pid ${path.join(work, "nginx.pid")};
error_log ${path.join(work, "error.log")} warn;
events { worker_connections 64; }
http {
  ${mimeTypes ? `include ${mimeTypes};` : ""}
  default_type application/octet-stream;
  access_log ${path.join(work, "access.log")};
  client_body_temp_path ${path.join(work, "temp")};
  proxy_temp_path ${path.join(work, "temp")};
  fastcgi_temp_path ${path.join(work, "temp")};
  uwsgi_temp_path ${path.join(work, "temp")};
  scgi_temp_path ${path.join(work, "temp")};
${
  http
    ? http(port)
    : `  server {
    listen 127.0.0.1:${port};
    root ${root};
  }`
}
}
`;
  const file = path.join(work, "nginx.conf");
  writeFileSync(file, config);
  execFileSync(nginxProgram, ["-t", "-q", "-p", work, "-c", file], { stdio: "inherit" });
  const server = spawn(nginxProgram, ["-p", work, "-c", file], { stdio: ["ignore", "inherit", "inherit"] });
  await whenListening(port, server);
  return {
    url: `http://127.0.0.1:${port}/`,
    // The same server under another name: another origin, as a site embedding the magazine is.
    otherOrigin: `http://localhost:${port}/`,
    async stop() {
      if (server.exitCode !== null) return;
      const ended = new Promise((resolve) => server.once("exit", resolve));
      server.kill("SIGQUIT");
      await ended;
    },
  };
}

/**
 * The server as the README configures it for a publisher (compression, cache lifetimes, the
 * site's policy as a header) over `root`, where `frameOrigin` may embed the site.
 */
export function startReadmeNginx(root, work, frameOrigin = "https://www.example.com") {
  const readme = readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "..", "README.md"), "utf8");
  const block = /```nginx\n([\s\S]*?)```/.exec(readme)[1];
  return startNginx(root, work, (port) =>
    block.replace("listen 80;", `listen 127.0.0.1:${port};`).replace("root /var/www/spring;", `root ${root};`).replace("https://www.example.com", frameOrigin),
  );
}
