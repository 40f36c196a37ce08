// Replaced by the module state and start-up of the product.
