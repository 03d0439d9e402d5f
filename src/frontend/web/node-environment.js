// Programs of the browser build run under node (the scenario runner): they see the environment
// they were started with, as a native program does (BOMBARD_TEST_SCENES and the like).
Module["preRun"] = (Module["preRun"] || []).concat([function () {
  if (typeof process !== "undefined" && process.env) Object.assign(ENV, process.env);
}]);
