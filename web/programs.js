// rodheat and rodheat_verify, compiled from their C++ to WebAssembly, run in
// this page as a shell runs them: with arguments, in a folder of their own
// (in memory), giving back what they printed, in order, and their exit
// status. Each run is a new instance of the program, as each command is a
// new process; the WebAssembly is fetched and compiled once. Each program's
// module is imported when it is first run or loaded, so that the checker
// does not hold up the run.
const programs = {
  rodheat: () => import("./rodheat.js"),
  rodheat_verify: () => import("./rodheat_verify.js"),
};
const compiled = new Map();

function compile(name) {
  if (!compiled.has(name)) {
    const url = new URL(`${name}.wasm`, import.meta.url);
    compiled.set(
      name,
      fetch(url)
        .then((response) => {
          if (!response.ok) throw new Error(`${url.pathname}: ${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes)),
    );
  }
  return compiled.get(name);
}

// Fetches and compiles both programs, so that their first runs do not wait.
export function load() {
  return Promise.all(Object.keys(programs).map((name) => Promise.all([programs[name](), compile(name)])));
}

// Runs NAME with ARGS in the folder /work, which holds FILES ({name, bytes})
// first. Resolves to {status, printed: [{stream, line}], took (ms), read(file)},
// read giving a file of the folder as the run left it; rejects when the
// program cannot start or is stopped by the runtime.
export async function run(name, args = [], files = []) {
  const [{ default: program }, module] = await Promise.all([programs[name](), compile(name)]);
  const printed = [];
  const instance = await new Promise((resolve, reject) => {
    program({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((i) => receive(i, module), reject);
        return {};
      },
      print: (line) => printed.push({ stream: "stdout", line }),
      printErr: (line) => printed.push({ stream: "stderr", line }),
      onAbort: (why) => reject(new Error(`${name} stopped: ${why}`)),
    }).then(resolve, reject);
  });
  const { FS } = instance;
  FS.mkdir("/work");
  FS.chdir("/work");
  for (const file of files) FS.writeFile(file.name, file.bytes);

  // A program the runtime stops (out of memory, say) throws out of here.
  const started = performance.now();
  const status = instance.callMain(args);
  const took = performance.now() - started;
  return { status, printed, took, read: (file) => FS.readFile(`/work/${file}`) };
}
