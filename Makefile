# Front of the CMake builds. `make run` and `make test` are the whole set-up
# on a fresh Debian 12 machine (as root: missing packages are installed).
#
#   build/x64   64-bit Linux deliverables (dist/linux-x64) and their tests
#   build/x86   32-bit Linux deliverables (dist/linux-x86), tests under qemu-i386
#   build/win64 64-bit Windows deliverables (dist/windows-x64), tests under Wine
#   build/win32 32-bit Windows deliverables (dist/windows-x86), tables checked only
#   build/asan  64-bit build under AddressSanitizer + UBSan, tests only
#   build/bench 64-bit benchmarks (make bench), built as the deliverables are
#   build/fuzz  fuzz targets (clang, libFuzzer); their bounded runs are tests

BUILD    := build
JOBS     ?= $(shell nproc)
PACKAGES := cmake make g++ g++-multilib qemu-user binutils googletest libgtest-dev \
            libgmock-dev libbenchmark-dev clang libclang-rt-14-dev libmpfr-dev zip unzip \
            libkissfft-dev gnuplot-nox fonts-dejavu-core nlohmann-json3-dev libcli11-dev \
            mingw-w64 wine64 chromium libeigen3-dev slurm-wlm munge

# The builds of `make test`, each with its toolchain file and options; the
# 32-bit Linux and 64-bit Windows builds compare their outputs with the
# 64-bit Linux build's. `make run` needs the first four.
BUILDS          := x64 x86 win64 win32 asan
RUN_BUILDS      := x64 x86 win64 win32
toolchain_x64   := linux-x64
toolchain_x86   := linux-x86
toolchain_win64 := windows-x64
toolchain_win32 := windows-x86
toolchain_asan  := linux-x64
options_x86     := -DQZ_REFERENCE_BUILD=$(CURDIR)/$(BUILD)/x64
options_win64   := -DQZ_REFERENCE_BUILD=$(CURDIR)/$(BUILD)/x64
options_asan    := -DQZ_SANITIZE=ON
# What `make run` needs of a build besides its deliverables.
run_targets_x64   := ami_host zenth-link
run_targets_x86   := ami_host
run_targets_win64 := ami_host wine_prefix

# The Wine server that programs under Wine share stays up between them; it is
# ended when the programs of a run are done.
STOP_WINE = $(CURDIR)/$(BUILD)/win64/stop-wine-server

# Quiet build of $(1) (targets $(2)); the log is shown when it fails.
BUILD_QUIETLY = @echo "building $(BUILD)/$(1)" && cmake --build $(BUILD)/$(1) -j $(JOBS) $(2) \
  >$(BUILD)/$(1).log 2>&1 || { cat $(BUILD)/$(1).log; exit 1; }

.PHONY: all deps configure build fuzz run test bench clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:" $$missing; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get install -y -q --no-install-recommends $$missing >/dev/null \
	    || { apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends $$missing >/dev/null; } \
	    || { echo "could not install:" $$missing; exit 1; }; \
	fi

# configure-<build>, build-<build>, run-<build>: one build each (pattern
# rules, so not phony: no such files exist, and they always run).
configure-%: deps
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD)/$* -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$(toolchain_$*).cmake \
	  $(options_$*) >/dev/null

build-%: configure-%
	$(call BUILD_QUIETLY,$*,)

run-%: configure-%
	$(call BUILD_QUIETLY,$*,--target deliverables $(run_targets_$*))

configure: $(addprefix configure-,$(BUILDS))

build: $(addprefix build-,$(BUILDS))

# No toolchain file: the fuzz targets need clang, not the toolchains' gcc.
fuzz: deps
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD)/fuzz -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_FUZZERS=ON \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	$(call BUILD_QUIETLY,fuzz,--target fuzzers)

# Every deliverable of dist/ built and driven by our host on the built-in
# example channel where this machine can run it; the model kit in dist/kit
# and its zip, and its models run from it.
run: $(addprefix run-,$(RUN_BUILDS))
	$(call BUILD_QUIETLY,x64,--target kit)
	@grep '^kit:' $(BUILD)/x64.log
	@tools/run_examples.sh $(BUILD); status=$$?; $(STOP_WINE); exit $$status

# One CTest run over the tests of every build, ending with CTest's summary.
test: build fuzz
	@printf 'subdirs("%s")\n' $(BUILDS) fuzz > $(BUILD)/CTestTestfile.cmake
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; $(STOP_WINE); exit $$status

bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-x64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCHMARKS=ON >/dev/null
	cmake --build $(BUILD)/bench -j $(JOBS)
	@tools/run_benchmarks.sh $(BUILD)/bench

clean:
	rm -rf $(BUILD) dist
