# The folders of src/, lowest first. A file may include headers of its own
# folder and of the folders before it, never of one after it; a folder not
# listed belongs to the nearest listed folder above it (window/model is window).
# Each folder is one library in src/CMakeLists.txt, linked to the lower ones it
# uses. The table is checked by the test "layers" (cmake/CheckLayers.cmake).
set(KANTRELO_LAYERS
  resources           # the compiled-in Russian texts: data only
  platform            # Qt-free platform layer: files, INI, codepage, texts, clock, queue
  lib                 # journal, utilities, CSV and grid files
  lib/MyWizard        # the wizard stage engine
  device              # descriptions, value store, events, page tree, menu texts
  comm                # serial port, Modbus master, plans, worker thread
  MeasureModuleWizard # signal analysers, limits, module records, databases
  services            # the service tools' own logic
  window              # the main window's logic without Qt: binding, page models, routines
  platform/vcl        # the VCL vocabulary over Qt widgets (everything from here on draws)
  wizard-ui           # the configuration wizard's windows
  pages               # the feature pages
  app                 # the main window, its forms, the program
)

# Includes of a higher folder allowed all the same, each as
# "<folder> -> <header>" with its reason beside it. None now: the pages reach
# the main window only through their host interface (pages/PageHost.h).
set(KANTRELO_LAYER_EXCEPTIONS "")
