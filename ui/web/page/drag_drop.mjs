// Drops are refused everywhere on the page, and no text is dragged out of a box.
export function refuseDrops() {
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'none';
  });
  document.addEventListener('drop', (event) => event.preventDefault());
}

export function refuseDrags(element) {
  element.addEventListener('dragstart', (event) => event.preventDefault());
}
