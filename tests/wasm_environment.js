// A program under node sees none of node's environment: the test settings are copied in before
// main runs, so that QUENLOR_TEST_SEED replays a seed here as it does natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of Object.keys(process.env)) {
    if (name.startsWith('QUENLOR_')) ENV[name] = process.env[name];
  }
});
