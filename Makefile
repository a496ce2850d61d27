# The two commands of the README, and the CI extras.
#   make run    installs what is missing, builds, and starts the program on its demo loop
#   make test   installs what is missing, builds, and runs every test
#   make install PREFIX=...   installs the program (default /usr/local); make uninstall removes it
#   make deb    builds the Debian package (build/deb), maintainer from DEBFULLNAME/DEBEMAIL
#   make format-check   fails when a source is not formatted as .clang-format says
.PHONY: deps build run test asan-test tsan-test fuzz-smoke fuzz-readers bench screenshots format \
	format-check clean install uninstall deb check-deb check-install

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# WERROR=ON turns compiler warnings into errors (CI builds with it).
WERROR ?= OFF
EXE := build/release/src/cli/slicewright

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release -DSLICEWRIGHT_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS)

# The window opens on the demo loop with its two bars set and the slider half way, so that
# slices and the tempo show at once.
run: build
	$(EXE) --demo

test: build
	scripts/run-tests.sh build/release -j $(JOBS)

asan-test: deps
	cmake --preset debug-asan >/dev/null
	cmake --build --preset debug-asan -j $(JOBS)
	scripts/run-tests.sh build/asan -j $(JOBS) -LE interop

# The threaded tests (workers, audio, sampler, export) under ThreadSanitizer.
tsan-test: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target test_util test_audio test_sampler test_export
	scripts/tsan-tests.sh build/tsan

fuzz-smoke: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz-smoke.sh build/fuzz 30

# The readers of outside input fuzzed for longer (four minutes each).
fuzz-readers: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz-smoke.sh build/fuzz 240 fuzz_wave_reader fuzz_audio_import fuzz_point_file \
		fuzz_clipboard_image fuzz_sds_receive

bench: build
	for b in build/release/bench/bench_*; do $$b; done
	scripts/bench-whole-process.sh $(EXE)

screenshots: build
	scripts/with-jack.sh scripts/screenshots.sh build/release docs/manual/images

# A DESTDIR install is a staging copy for a package: no desktop caches to refresh there.
install: build
	cmake --install build/release --prefix $(PREFIX)
	@[ -n "$(DESTDIR)" ] || scripts/desktop-caches.sh $(PREFIX)

uninstall: build
	scripts/uninstall.sh build/release $(PREFIX)
	@[ -n "$(DESTDIR)" ] || scripts/desktop-caches.sh $(PREFIX)

# The source package under debian/, built from a copy of the tree with Debian's flags.
deb: deps
	JOBS=$(JOBS) scripts/build-deb.sh build/deb

# lintian and the package's contents against an install of the release build.
check-deb: deb build
	scripts/check-deb.sh build/deb build/release

# Installs into a scratch root and runs the desktop's and Debian's validators on the result.
check-install: build
	scripts/check-install.sh build/release

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
