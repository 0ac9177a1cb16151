.PHONY: run test build
run:
	bash setup.sh run
test:
	bash setup.sh test
build:
	bash setup.sh build
