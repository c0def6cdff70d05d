// A page opened as a file cannot load its modules or its WebAssembly (the
// browser refuses them), so page.js never runs: say so, instead of leaving
// "Running the rod…" standing. A classic script, which a file may load.
if (location.protocol === "file:") {
  document.addEventListener("DOMContentLoaded", () => {
    const status = document.getElementById("run-status");
    status.textContent =
      "Opened as a file, this page cannot load its programs: serve its folder " +
      "(python3 -m http.server, say) and open it from there.";
    status.classList.add("failed");
    document.documentElement.dataset.run = "failed";
  });
}
